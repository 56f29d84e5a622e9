/*
 * Exercises signals that tell their listeners in order, and the Connection objects that keep each
 * listener attached. A listener stays until its Connection is ended or destroyed, so the tests
 * hold each returned one in a variable. The later tests change the listeners, or destroy the
 * signal itself, in the middle of a round.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Fields.h"
#include "model/Signal.h"

namespace minzaro::test {

TEST(Signal, tells_every_listener_in_the_order_they_connected) {
    LinesField memo;
    std::vector<std::string> heard;
    const Connection first = memo.viewChanged.connect([&](LinesField::Change change) {
        heard.push_back(change == LinesField::Change::Appended ? "first appended" : "first reset");
    });
    const Connection second =
        memo.viewChanged.connect([&](LinesField::Change) { heard.push_back("second"); });
    memo.add("a line");
    memo.clear();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"first appended", "second", "first reset", "second"}));
}

TEST(Signal, a_connection_ends_with_its_owner_and_outlives_its_signal_harmlessly) {
    TextField field;
    int heard = 0;
    {
        const Connection scoped = field.viewChanged.connect([&] { ++heard; });
        field.setText("1");
    }
    field.setText("2");
    EXPECT_EQ(heard, 1) << "the listener went away with its connection";
    EXPECT_EQ(field.viewChanged.listenerCount(), 0u);

    Connection moved;
    {
        // After the move, original is destroyed at the end of the block without a listener; if it
        // still owned one, heard would stay at 1.
        Connection original = field.viewChanged.connect([&] { ++heard; });
        moved = std::move(original);
    }
    field.setText("3");
    EXPECT_EQ(heard, 2) << "a moved connection keeps its listener";
    moved = Connection();
    field.setText("4");
    EXPECT_EQ(heard, 2) << "assigning over a connection ends it";

    auto shortLived = std::make_unique<TextField>();
    Connection dangling = shortLived->viewChanged.connect([&] { ++heard; });
    shortLived.reset();
    EXPECT_FALSE(dangling.connected());
    dangling.disconnect();  // the signal is gone: nothing to take off, nothing touched
}

// Listeners end connections, add new ones and even destroy the signal while they are
// being told; the round goes on with those still connected when their turn comes.
TEST(Signal, listeners_may_connect_and_disconnect_while_they_are_told) {
    auto signal = std::make_unique<Signal<>>();
    std::vector<std::string> heard;
    // Declared ahead of the listeners, as the first one captures them by reference and acts on
    // them when told; later and added are still empty when it is connected.
    Connection self;
    Connection later;
    Connection added;
    self = signal->connect([&] {
        heard.push_back("self");
        self.disconnect();
        later.disconnect();
        added = signal->connect([&] { heard.push_back("added"); });
    });
    const Connection stays = signal->connect([&] { heard.push_back("stays"); });
    later = signal->connect([&] { heard.push_back("later"); });

    signal->notify();
    // later was ended before its turn and stays silent; added joined during the round and is first
    // told in the next one.
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "stays"}));
    heard.clear();
    signal->notify();
    EXPECT_EQ(heard, (std::vector<std::string>{"stays", "added"}));
    EXPECT_EQ(signal->listenerCount(), 2u) << "the ended connections are cleared after a round";

    heard.clear();
    const Connection destroyer = signal->connect([&] {
        heard.push_back("destroyer");
        signal.reset();
    });
    // The signal is freed while its own notify is still running, which therefore may not rely on
    // the object once that listener returns.
    signal->notify();
    EXPECT_EQ(heard, (std::vector<std::string>{"stays", "added", "destroyer"}));
}

TEST(Signal, a_nested_round_keeps_the_outer_round_in_step) {
    TextField field;
    std::vector<std::string> heard;
    Connection second;
    const Connection first = field.viewChanged.connect([&] {
        heard.push_back("first " + field.text());
        // The comparison stops the recursion, as the text is "inner" in the nested round. second
        // hears that round, is then disconnected, and is skipped when the outer round reaches it;
        // otherwise "second inner" would be heard twice.
        if (field.text() == "outer") {
            field.setText("inner");  // tells everyone again before the outer round ends
            second.disconnect();
        }
    });
    second = field.viewChanged.connect([&] { heard.push_back("second " + field.text()); });
    field.setText("outer");
    EXPECT_EQ(heard, (std::vector<std::string>{"first outer", "first inner", "second inner"}));
    EXPECT_EQ(field.viewChanged.listenerCount(), 1u);
}

}  // namespace minzaro::test

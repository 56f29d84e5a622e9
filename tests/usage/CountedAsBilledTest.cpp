#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "fakes/SettingsFileValue.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "log/FileBytes.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "model/TrafficText.h"
#include "platform/NetnsTun.h"
#include "platform/RunningProgram.h"

// The real program on a dial-up link that sends and receives known byte counts, in
// a private network namespace: sent bytes count when the user counts them, and
// with a billing day the limits count only the current period's lines.

namespace minzaro::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string dateText(std::time_t moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

// The link's received and sent bytes as this network namespace counts them
// (/sys shows the namespace it was mounted in, /proc/net the reader's).
std::pair<std::uint64_t, std::uint64_t> counters() {
    std::ifstream in("/proc/net/dev");
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos || line.substr(0, colon).find("dfue0") == std::string::npos)
            continue;
        std::istringstream fields(line.substr(colon + 1));
        std::uint64_t value = 0;
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        for (int i = 0; i < 9 && fields >> value; ++i) {
            if (i == 0) received = value;
            if (i == 8) sent = value;
        }
        return {received, sent};
    }
    return {0, 0};
}

}  // namespace

TEST(EndToEnd, sent_bytes_and_the_billing_period_count_as_the_provider_counts) {
    const std::time_t now = std::time(nullptr);
    const std::string today = dateText(now);
    const std::string yesterday = dateText(now - 24 * 3600);
    const struct {
        const char* name;
        std::string extra;  // settings the user set in the "Abrechnung" dialog
        bool countsSent;
        bool warned;  // the early warning saw last period's 5 MByte against the 1 MByte limit
    } cases[] = {
        {"nothing set", "", false, true},
        {"billing day today, sent data count",
         "abrechnungstag=" + std::to_string(std::stoi(today.substr(0, 2))) + "\ngesendet=1\n", true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path dir = folder.path();
        const fs::path conf = dir / "traskel" / "minzaro.conf";
        const fs::path log = dir / "monat.log";
        fs::create_directories(dir / "traskel");
        {
            std::ofstream(conf) << "[General]\na-laden=1\na-speichern=1\ncount=0\ndatei-name="
                                << log.string()
                                << "\ndfue=dfue*\nminimieren=0\nstunden2=1\nschalter1a=1\n"
                                   "traffic-aktiv=1\n"
                                << c.extra;
            std::ofstream(log, std::ios::binary)
                << storedFormOf({yesterday + "   08:00:00   09:00:00   01:00 5.00 MByte"}, '/');
        }
        const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
            RunningProgram program(dir);
            {
                NetnsTun link("dfue0");
                link.withoutIpv6();
                link.up();
                if (!waitFor([&] { return settingsFileValue(conf.string(), "tz").size() > 22; }))
                    return "no connection was journalled: " + readBytes(conf);
                std::this_thread::sleep_for(1500ms);  // the meter's base and first sample
                const auto [rx, tx] = counters();
                for (int i = 0; i < 20; ++i)
                    link.receive(1500);
                for (int i = 0; i < 40; ++i)
                    link.send(1000);
                std::this_thread::sleep_for(2500ms);
                // The kernel's own count: exactly what the program is to log.
                const auto [rxAfter, txAfter] = counters();
                const std::uint64_t received = rxAfter - rx;
                const std::uint64_t sent = txAfter - tx;
                if (received != 30000 || sent != 40000)
                    return "the link counted " + std::to_string(received) + " bytes in and " +
                           std::to_string(sent) + " out";
            }
            if (!waitFor([&] { return settingsFileValue(conf.string(), "tz") == "-"; }))
                return "the connection did not close: " + readBytes(conf);
            return {};
        });
        if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
        ASSERT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;

        const std::string plain = fromWindows1252(plainTextOf(readBytes(log), '/'));
        const auto lines = linesOf(plain);
        ASSERT_EQ(lines.size(), 2U) << plain;
        const std::string traffic =
            TrafficText(ToKByte(static_cast<long double>(c.countsSent ? 70000 : 30000)));
        const std::string last(lines.back());
        EXPECT_EQ(last.substr(last.size() - traffic.size()), traffic) << last;
        const std::string marks = settingsFileValue(conf.string(), "warnung-stand");
        EXPECT_EQ(marks.find("traffic90") != std::string::npos, c.warned) << marks;
    }
}

}  // namespace minzaro::test

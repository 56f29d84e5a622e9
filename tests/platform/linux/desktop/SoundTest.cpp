/*
 * Checks how a sound's name becomes a file path and that playing neither throws nor needs the
 * file. The fixture builds a valid WAV file and a folder with a WAV-like name in a temporary
 * working directory, so relative names resolve there. The last test looks at the process's own
 * memory map to see the sound library arrive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "fakes/TempDir.h"
#include "platform/linux/desktop/LinuxSound.h"
#include "platform/linux/desktop/SoundFile.h"

namespace minzaro::test {

namespace fs = std::filesystem;

namespace {

// Runs the test in a directory of its own holding a tiny "alarm.wav", and
// returns to where it was afterwards.
class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        writeTinyWav("alarm.wav");
        fs::create_directory("folder.wav");
    }

    // 8 kHz, 8 bit, mono, a hundredth of a second of silence.
    static void writeTinyWav(const std::string& name) {
        constexpr std::uint32_t samples = 80;
        std::ofstream out(name, std::ios::binary);
        // WAV numbers are little-endian; writing them byte by byte, lowest first, gives the same
        // file on a host of either byte order.
        const auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.put(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        const auto u16 = [&](std::uint16_t v) {
            out.put(static_cast<char>(v & 0xff));
            out.put(static_cast<char>(v >> 8));
        };
        out << "RIFF";
        // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus 80
        // samples makes 116.
        u32(36 + samples);
        out << "WAVEfmt ";
        u32(16);
        u16(1);  // PCM
        u16(1);
        u32(8000);
        // Bytes per second: 8000 samples of one channel and one byte each.
        u32(8000);
        u16(1);
        u16(8);
        out << "data";
        u32(samples);
        // Unsigned 8-bit samples are centred on 0x80, so this value is silence, while 0 would be
        // full deflection.
        for (std::uint32_t i = 0; i < samples; ++i)
            out.put(static_cast<char>(0x80));
    }

    // Must stay declared before dir_, which is initialised from it.
    TempDir folder_{TempDir::asWorkingDirectory};
    const fs::path dir_ = folder_.path();
};

// The kernel lists each mapped shared object here by path, so a library loaded at run time shows
// up without asking the loader.
bool mapsLibcanberra() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libcanberra.so") != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST_F(Sound, sound_file_is_looked_up_in_the_current_directory) {
    EXPECT_EQ(soundFileFor("alarm.wav"), (dir_ / "alarm.wav").string());
    EXPECT_EQ(soundFileFor((dir_ / "alarm.wav").string()), (dir_ / "alarm.wav").string());
    // The folder exists under its name, so a lookup that tested only for existence would wrongly
    // return it.
    for (const char* absent : {"", "missing.wav", "folder.wav"}) {
        EXPECT_EQ(soundFileFor(absent), "") << absent;
    }
}

TEST_F(Sound, playing_returns_at_once_with_or_without_the_file) {
    LinuxSound sound;
    EXPECT_NO_THROW(sound.play("alarm.wav"));
    EXPECT_NO_THROW(sound.play("missing.wav"));
    EXPECT_NO_THROW(sound.play("alarm.wav"));
}

TEST_F(Sound, the_sound_library_is_opened_by_the_first_sound) {
    LinuxSound sound;
    sound.play("alarm.wav");
    // The library may be mapped only after play has returned, hence polling with a limit instead
    // of a single look.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!mapsLibcanberra() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(mapsLibcanberra());
}

}  // namespace minzaro::test

/*
 * Applies the byte arithmetic of Scramble.h to buffers and to whole files. Both directions run
 * through one loop, transform, which takes the position bytes from a precomputed table;
 * transformFile feeds it a file chunk by chunk and collects the result in a replacement. The
 * caller supplies the file offset and the key, and both must match those of the scrambling for the
 * bytes to read back.
 */
#include "log/Scramble.h"

#include <algorithm>
#include <array>
#include <vector>

#include "log/DiskFile.h"

namespace minzaro {

namespace {

// The position bytes of one block, so that the inner loops run without a
// division and the compiler can vectorise them.
constexpr std::array<std::uint8_t, kScrambleBlock> kPositionBytes = [] {
    std::array<std::uint8_t, kScrambleBlock> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = positionByteAt(i);
    return table;
}();

// Works in runs that end at block borders, so the table index never wraps inside the inner loop.
// For 9000 bytes from offset 7000 the first run starts at 2000 in its block and takes 3000 bytes,
// then come 5000 and 1000.
template <typename ByteFunction>
void transform(std::span<char> bytes, std::uint64_t fileOffset, std::uint8_t key,
               ByteFunction byteFunction) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::size_t done = 0;
    std::size_t inBlock = static_cast<std::size_t>(fileOffset % kScrambleBlock);
    while (done < bytes.size()) {
        const std::size_t run = std::min(bytes.size() - done, kScrambleBlock - inBlock);
        const std::uint8_t* p = kPositionBytes.data() + inBlock;
        std::uint8_t* b = data + done;
        for (std::size_t i = 0; i < run; ++i)
            b[i] = byteFunction(b[i], p[i], key);
        done += run;
        inBlock = 0;
    }
}

// Whole blocks at a time: the positions depend on the file offset alone, so the
// size of the reads only matters for speed.
constexpr std::size_t kChunk = 200 * kScrambleBlock;

template <typename ByteFunction>
void transformFile(const std::string& name, std::uint8_t key, ByteFunction byteFunction) {
    if (name.empty()) return;
    auto source = FileReader::open(name);
    if (!source) {
        createEmptyFile(name);
        return;
    }
    FileReplacement replacement(name);
    std::vector<char> buffer(kChunk);
    std::uint64_t offset = 0;
    for (;;) {
        const std::size_t n = source->read(buffer);
        if (n == 0) break;
        const std::span<char> chunk(buffer.data(), n);
        transform(chunk, offset, key, byteFunction);
        replacement.write(chunk);
        // Advances by what was read, not by the buffer's size: after a short read the next chunk
        // still gets its own position bytes.
        offset += n;
    }
    replacement.commit();
}

// Each lambda has its own type, so transform is instantiated once for each direction and the byte
// function can be inlined.
constexpr auto kScramble = [](std::uint8_t b, std::uint8_t p, std::uint8_t key) {
    return scrambleByte(b, p, key);
};
constexpr auto kUnscramble = [](std::uint8_t s, std::uint8_t p, std::uint8_t key) {
    return unscrambleByte(s, p, key);
};

}  // namespace

void scrambleBytes(std::span<char> bytes, std::uint64_t fileOffset, std::uint8_t key) {
    transform(bytes, fileOffset, key, kScramble);
}

void unscrambleBytes(std::span<char> bytes, std::uint64_t fileOffset, std::uint8_t key) {
    transform(bytes, fileOffset, key, kUnscramble);
}

void ScrambleLogFile(const std::string& name, std::uint8_t key) {
    transformFile(name, key, kScramble);
}

void UnscrambleLogFile(const std::string& name, std::uint8_t key) {
    transformFile(name, key, kUnscramble);
}

}  // namespace minzaro

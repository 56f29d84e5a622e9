#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef MINZARO_BLOCK_RECORDER
#define MINZARO_BLOCK_RECORDER ""
#endif

// A power cut stops the disk between two of the requests it was given: every write
// before it has happened, none after. A small ext4 image served through the block
// recorder (BlockRecorder.c) records the requests a program's writes cause, so that a
// test can rebuild, mount and read the image as any cut would have left it.

namespace minzaro::test::recording {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string missingForTheRecording() {
    if (::geteuid() != 0) return "needs root to mount";
    if (std::string(MINZARO_BLOCK_RECORDER).empty()) return "built without libfuse3";
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
    if (::access("/dev/loop-control", R_OK | W_OK) != 0) return "no loop devices";
    if (!run("command -v mkfs.ext4") || !run("command -v losetup")) return "no mkfs.ext4/losetup";
    return {};
}

// A fresh ext4 image of 8 MiB holding the given files (paths below its root), written
// through a plain loop mount on `mountPoint`; false when a step fails.
inline bool makeImage(const std::string& image, const std::string& mountPoint,
                      const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directories(mountPoint);
    if (!run("truncate -s 8M " + image) ||
        !run("mkfs.ext4 -q -F -b 4096 -E lazy_itable_init=0,lazy_journal_init=0,nodiscard " +
             image) ||
        !run("mount -o loop " + image + " " + mountPoint))
        return false;
    for (const auto& [path, bytes] : files) {
        fs::create_directories(fs::path(mountPoint + "/" + path).parent_path());
        put(mountPoint + "/" + path, bytes);
    }
    return run("umount " + mountPoint);
}

// The images are rebuilt many times: in memory where the machine has a tmpfs for it.
class ScratchDir {
public:
    ScratchDir() {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "minzaro-cut-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Request {
    bool flush = false;
    std::uint64_t offset = 0;
    std::string bytes;
};

inline std::vector<Request> readRecording(const std::string& path) {
    const std::string log = contentOf(path);
    std::vector<Request> requests;
    for (std::size_t at = 0; at + 16 <= log.size();) {
        std::uint32_t kind = 0;
        std::uint32_t length = 0;
        Request request;
        std::memcpy(&kind, log.data() + at, 4);
        std::memcpy(&length, log.data() + at + 4, 4);
        std::memcpy(&request.offset, log.data() + at + 8, 8);
        request.flush = kind == 'F';
        request.bytes = log.substr(at + 16, length);
        at += 16 + length;
        requests.push_back(std::move(request));
    }
    return requests;
}

// Every state of the disk a power cut can leave: the image before the first request,
// after each request, and, as the requests since the last flush may reach the disk in
// any order, each of them alone on the last flushed state.
template <typename Check>
void forEachCutState(std::string image, const std::vector<Request>& requests, Check&& check) {
    std::string flushed = image;
    check(image, std::string("before the first request"));
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const Request& r = requests[k];
        if (r.flush) {
            flushed = image;
            continue;
        }
        image.replace(r.offset, r.bytes.size(), r.bytes);
        check(image, "cut after request " + std::to_string(k));
        std::string alone = flushed;
        alone.replace(r.offset, r.bytes.size(), r.bytes);
        check(alone, "request " + std::to_string(k) + " alone since the last flush");
    }
}

// The image served through the recorder, as a loop device that writes past the page
// cache, mounted on `at`; everything undone in reverse at the end.
class RecordedDisk {
public:
    RecordedDisk(const ScratchDir& dir, const std::string& image, const std::string& at)
        : fuse_(dir.file("fuse")), at_(at) {
        fs::create_directories(fuse_);
        recorder_ = ::fork();
        if (recorder_ == 0) {
            ::execl(MINZARO_BLOCK_RECORDER, MINZARO_BLOCK_RECORDER, image.c_str(),
                    dir.file("recording").c_str(), fuse_.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 500 && !fs::exists(fuse_ + "/disk"); ++i)
            std::this_thread::sleep_for(10ms);
        FILE* out =
            ::popen(("losetup --direct-io=on --find --show " + fuse_ + "/disk").c_str(), "r");
        char name[64] = {};
        if (out != nullptr && std::fgets(name, sizeof name, out) != nullptr) loop_ = name;
        if (out != nullptr) ::pclose(out);
        if (!loop_.empty()) loop_.pop_back();
        mounted_ = !loop_.empty() && run("mount -t ext4 -o data=ordered " + loop_ + " " + at_);
    }
    ~RecordedDisk() {
        if (mounted_) run("umount " + at_);
        if (!loop_.empty()) run("losetup -d " + loop_);
        run("umount " + fuse_);
        if (recorder_ > 0) {
            int status = 0;
            if (::waitpid(recorder_, &status, WNOHANG) == 0) {
                std::this_thread::sleep_for(200ms);
                if (::waitpid(recorder_, &status, WNOHANG) == 0) {
                    ::kill(recorder_, SIGTERM);
                    ::waitpid(recorder_, &status, 0);
                }
            }
        }
    }
    RecordedDisk(const RecordedDisk&) = delete;
    RecordedDisk& operator=(const RecordedDisk&) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }

private:
    std::string fuse_;
    std::string at_;
    pid_t recorder_ = -1;
    std::string loop_;
    bool mounted_ = false;
};

}  // namespace minzaro::test::recording

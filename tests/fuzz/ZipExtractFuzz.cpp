// Random archives into the zip extraction: it never crashes and never writes outside its folder. Each
// input is extracted into <sandbox>/out; afterwards the sandbox must hold nothing but out, and out no
// link. The only failure allowed is the extraction's IoError.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/io/ByteViewStream.h"
#include "engine/io/Errors.h"
#include "engine/io/ZipExtractor.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
    if (!ok) std::abort();
}

// A folder of this process's own, on memory-backed storage when there is one; removed at exit.
struct SandboxDir {
    fs::path path;
    SandboxDir() {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("gamehost-zipfuzz-" + std::to_string(getpid()));
        fs::create_directories(path);
    }
    ~SandboxDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& Sandbox() {
    static const SandboxDir dir;
    return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path out = Sandbox() / "out";
    std::error_code ec;
    fs::remove_all(out, ec);
    gh::ByteViewStream in(data, size);
    gh::ZipExtractor::Options options;
    options.maxTotalBytes = 1 << 20;
    try {
        gh::ZipExtractor::Extract(in, out.string(), nullptr, options);
    } catch (const gh::IoError&) {
        // A damaged archive ends the extraction; what came before stays inside the folder.
    }
    for (const auto& e : fs::directory_iterator(Sandbox())) Check(e.path().filename() == "out");
    if (fs::is_directory(out, ec))
        for (const auto& e : fs::recursive_directory_iterator(out)) Check(!e.is_symlink());
    return 0;
}

// gamehost-pack: builds packed asset archives and the manifest archive (docs/formats.md), and the
// release pieces of the hot update (docs/update.md).
//   gamehost-pack archive OUT FOLDER [--index INDEX.json]
//   gamehost-pack manifest OUT NAME=DEP,DEP... [NAME=...] [--variant NAME]...
//   gamehost-pack res OUT.zip FOLDER VERSION
//   gamehost-pack update OUTDIR FOLDER VERSION [--key KEY.pem]
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ArchivePacker.h"
#include "Register.h"
#include "ReleasePacker.h"
#include "engine/io/FileUtil.h"
#include "engine/log/Log.h"
#include "engine/object/ObjectRegistry.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: gamehost-pack archive OUT FOLDER [--index INDEX.json]\n"
                 "       gamehost-pack manifest OUT NAME=DEP,DEP... [NAME=...] [--variant NAME]...\n"
                 "       gamehost-pack res OUT.zip FOLDER VERSION\n"
                 "       gamehost-pack update OUTDIR FOLDER VERSION [--key KEY.pem]\n");
    return 2;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "gamehost-pack: %s\n", why.c_str());
    return 1;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(sep, start);
        if (end == std::string::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

int PackArchive(const std::vector<std::string>& args) {
    std::string out, folder, index;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--index") {
            if (i + 1 >= args.size()) return Usage();
            index = args[++i];
        } else if (out.empty()) {
            out = args[i];
        } else if (folder.empty()) {
            folder = args[i];
        } else {
            return Usage();
        }
    }
    if (out.empty() || folder.empty()) return Usage();
    gh::ArchivePacker packer;
    std::string error;
    if (!gh::ArchivePacker::FromFolder(folder, index, packer, &error)) return Fail(error);
    std::string bytes = packer.Build();
    if (bytes.empty()) return Fail("cannot write the zip");
    if (!gh::ArchivePacker::Check(bytes, &error)) return Fail(error);
    if (!gh::FileUtil::WriteAll(out, bytes)) return Fail("cannot write " + out);
    return 0;
}

int PackManifest(const std::vector<std::string>& args) {
    std::string out;
    std::map<std::string, std::vector<std::string>> deps;
    std::vector<std::string> variants;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--variant") {
            if (i + 1 >= args.size()) return Usage();
            variants.push_back(args[++i]);
        } else if (out.empty()) {
            out = args[i];
        } else {
            size_t eq = args[i].find('=');
            if (eq == 0 || eq == std::string::npos) return Usage();
            deps[args[i].substr(0, eq)] = Split(args[i].substr(eq + 1), ',');
        }
    }
    if (out.empty()) return Usage();
    for (const std::string& v : variants) deps.try_emplace(v);
    // Readers refuse archive names that leave the download folder: refuse them here already.
    for (const auto& [name, list] : deps) {
        if (!gh::FileUtil::IsSafeRelativePath(name))
            return Fail("archive name leaves the download folder: " + name);
        for (const std::string& d : list)
            if (!gh::FileUtil::IsSafeRelativePath(d))
                return Fail("archive name leaves the download folder: " + d);
    }
    std::string bytes = gh::ArchivePacker::BuildManifest(deps, variants);
    std::string error;
    if (bytes.empty() || !gh::ArchivePacker::Check(bytes, &error))
        return Fail(error.empty() ? "cannot write the zip" : error);
    if (!gh::FileUtil::WriteAll(out, bytes)) return Fail("cannot write " + out);
    return 0;
}

// The built-in Res.zip of a folder, its md5 file list of `version` last.
int PackRes(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage();
    std::string error;
    std::optional<std::string> zip = gh::ReleasePacker::BuildResZip(args[1], args[2], &error);
    if (!zip) return Fail(error);
    if (!gh::FileUtil::WriteAll(args[0], *zip)) return Fail("cannot write " + args[0]);
    return 0;
}

// The update tree of a folder: md5files.txt, a zip per file and, with a key, the list's signature.
int PackUpdate(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string keyFile;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--key") {
            if (i + 1 >= args.size()) return Usage();
            keyFile = args[++i];
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3) return Usage();
    std::optional<gh::Ed25519::PrivateKey> key;
    if (!keyFile.empty()) {
        std::optional<std::string> pem = gh::FileUtil::ReadAll(keyFile);
        if (!pem) return Fail("cannot read " + keyFile);
        std::string error;
        key = gh::Ed25519::ReadPrivateKeyPem(*pem, &error);
        if (!key) return Fail(keyFile + ": " + error);
    }
    std::string error;
    if (!gh::ReleasePacker::BuildUpdateTree(positional[1], positional[2], positional[0],
                                            key ? &*key : nullptr, &error))
        return Fail(error);
    // The value of the app's setting "update": {"publicKey"} that accepts this tree.
    if (key) std::printf("public key: %s\n", gh::Ed25519::ToHex(key->publicKey).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    gh::RegisterSystemComponents();
    int status = command == "archive"    ? PackArchive(args)
                 : command == "manifest" ? PackManifest(args)
                 : command == "res"      ? PackRes(args)
                 : command == "update"   ? PackUpdate(args)
                                         : Usage();
    // The check decodes every asset; free what it made before leaving.
    gh::ObjectRegistry::FreeAll();
    return status;
}

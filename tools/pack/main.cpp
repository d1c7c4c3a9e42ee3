// gamehost-pack: builds packed asset archives and the manifest archive (docs/formats.md), and the
// release pieces of the hot update (docs/update.md).
//   gamehost-pack archive OUT FOLDER [--index INDEX.json]
//   gamehost-pack manifest OUT NAME=DEP,DEP... [NAME=...] [--variant NAME]...
//   gamehost-pack res OUT.zip FOLDER VERSION
//   gamehost-pack update OUTDIR FOLDER VERSION [--key KEY.pem]
//   gamehost-pack --help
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

// Shared by Usage, which prints it to standard error, and by Help, which prints it to standard
// output ahead of the longer text. A change to a command's arguments has to be made here, in
// Help's text and in the matching Pack function, since nothing ties the three together.
constexpr const char* kUsage =
    "usage: gamehost-pack archive OUT FOLDER [--index INDEX.json]\n"
    "       gamehost-pack manifest OUT NAME=DEP,DEP... [NAME=...] [--variant NAME]...\n"
    "       gamehost-pack res OUT.zip FOLDER VERSION\n"
    "       gamehost-pack update OUTDIR FOLDER VERSION [--key KEY.pem]\n"
    "       gamehost-pack --help\n";

// Returns the exit status for a bad command line, so a parser can leave with "return Usage()" from
// anywhere. Fail works the same way with status 1.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int Help() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "\n"
        "Builds the packed asset archives and the manifest archive of a download folder, and the\n"
        "pieces of a release: the built-in Res.zip and the update tree.\n"
        "\n"
        "  archive OUT FOLDER    packs the files of FOLDER into the archive OUT, named by its\n"
        "                        lower-cased resource path (ui/uihall); each asset is named after\n"
        "                        its file without extension\n"
        "    --index INDEX.json  packs what this index names (default: FOLDER/index.json when\n"
        "                        there is one, else an index made from the files)\n"
        "  manifest OUT NAME=DEP,DEP...\n"
        "                        writes the manifest archive OUT (name it StreamingAssets) with\n"
        "                        each archive's direct dependencies (NAME= for none)\n"
        "    --variant NAME      NAME is a variant archive (<base>.<variant>)\n"
        "  res OUT.zip FOLDER VERSION\n"
        "                        writes the built-in content zip of FOLDER with its md5 file list\n"
        "                        of VERSION (the list last)\n"
        "  update OUTDIR FOLDER VERSION\n"
        "                        writes the update tree of FOLDER into OUTDIR: md5files.txt of\n"
        "                        VERSION and one zip per file\n"
        "    --key KEY.pem       signs the list (md5files.txt.sig, Ed25519) and prints the public\n"
        "                        key the app's setting update.publicKey takes\n"
        "  --help                prints this help\n"
        "\n"
        "Every archive is loaded back and each asset decoded before it is written. Exit status 0\n"
        "when written (a line says what), 1 when the input cannot be packed (the reason on\n"
        "standard error), 2 for a bad command line.\n",
        stdout);
    return 0;
}

// The line that tells what was written.
void Wrote(const std::string& what, const std::string& out, const std::string& contents, size_t bytes) {
    std::printf("gamehost-pack: wrote %s %s (%s, %zu bytes)\n", what.c_str(), out.c_str(), contents.c_str(),
                bytes);
}

// The number decides the noun: 1 gives "1 asset", while 0 and 2 give "0 assets" and "2 assets".
std::string Counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "gamehost-pack: %s\n", why.c_str());
    return 1;
}

// Splits at each separator and drops empty pieces. "a,,b" gives "a" and "b": the second find stops
// at position 2, where the piece also starts, so nothing is added. An empty string gives an empty
// list, which is how "NAME=" comes to mean an archive without dependencies.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(sep, start);
        // The last piece has no separator after it, so it runs to the end of the string. The start
        // then becomes size + 1, which ends the loop.
        if (end == std::string::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

int PackArchive(const std::vector<std::string>& args) {
    // An empty string means "not given yet": the first plain argument fills out, the second
    // folder, and a third is a usage error. The option may stand before, between or after them.
    std::string out, folder, index;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--index") {
            if (i + 1 >= args.size()) return Usage();
            // Steps over the option's value so that the loop doesn't take it for OUT or FOLDER. If
            // the option is repeated, the last value wins.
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
    // An index that is still empty here means no --index was given, and the choice of index is
    // left to FromFolder.
    if (!gh::ArchivePacker::FromFolder(folder, index, packer, &error)) return Fail(error);
    std::string bytes = packer.Build();
    if (bytes.empty()) return Fail("cannot write the zip");
    // The check works on the bytes in memory and comes before WriteAll, so an archive that fails
    // it never replaces an existing OUT.
    if (!gh::ArchivePacker::Check(bytes, &error)) return Fail(error);
    if (!gh::FileUtil::WriteAll(out, bytes)) return Fail("cannot write " + out);
    Wrote("archive", out, Counted(packer.index().assets.size(), "asset", "assets"), bytes.size());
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
            // Splits at the first "=", so "ui/a=b,c" gives the name "ui/a" with the dependencies
            // "b" and "c". An argument without "=" or with nothing before it is a usage error.
            size_t eq = args[i].find('=');
            if (eq == 0 || eq == std::string::npos) return Usage();
            // Assignment replaces: when a NAME is given twice, the later list stands and the two
            // are not merged.
            deps[args[i].substr(0, eq)] = Split(args[i].substr(eq + 1), ',');
        }
    }
    if (out.empty()) return Usage();
    // A variant named only by --variant still needs an entry, so it gets one with no dependencies.
    // try_emplace leaves a list already given for that name alone, and running after the loop
    // makes the order of arguments irrelevant.
    for (const std::string& v : variants) deps.try_emplace(v);
    // Readers refuse archive names that leave the download folder: refuse them here already.
    for (const auto& [name, list] : deps) {
        // Variant names are covered too, because the line above put each of them into deps.
        if (!gh::FileUtil::IsSafeRelativePath(name))
            return Fail("archive name leaves the download folder: " + name);
        for (const std::string& d : list)
            if (!gh::FileUtil::IsSafeRelativePath(d))
                return Fail("archive name leaves the download folder: " + d);
    }
    std::string bytes = gh::ArchivePacker::BuildManifest(deps, variants);
    std::string error;
    // Check runs only when there are bytes. After an empty build error is therefore still empty,
    // and that selects the general message below.
    if (bytes.empty() || !gh::ArchivePacker::Check(bytes, &error))
        return Fail(error.empty() ? "cannot write the zip" : error);
    if (!gh::FileUtil::WriteAll(out, bytes)) return Fail("cannot write " + out);
    Wrote(
        "manifest", out,
        Counted(deps.size(), "archive", "archives") + ", " + Counted(variants.size(), "variant", "variants"),
        bytes.size());
    return 0;
}

// The built-in Res.zip of a folder, its md5 file list of `version` last.
int PackRes(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage();
    std::string error;
    // The command line has OUT.zip first, so the folder is args[1] and the version args[2].
    std::optional<std::string> zip = gh::ReleasePacker::BuildResZip(args[1], args[2], &error);
    if (!zip) return Fail(error);
    if (!gh::FileUtil::WriteAll(args[0], *zip)) return Fail("cannot write " + args[0]);
    std::printf("gamehost-pack: wrote the content zip %s (%zu bytes)\n", args[0].c_str(), zip->size());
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
    // Stays empty without --key. It lives until the end of the function because BuildUpdateTree
    // receives a pointer to the key inside it.
    std::optional<gh::Ed25519::PrivateKey> key;
    if (!keyFile.empty()) {
        std::optional<std::string> pem = gh::FileUtil::ReadAll(keyFile);
        // The key is read and parsed before the tree is built, so an unreadable or malformed key
        // file stops the command before BuildUpdateTree is called.
        if (!pem) return Fail("cannot read " + keyFile);
        std::string error;
        key = gh::Ed25519::ReadPrivateKeyPem(*pem, &error);
        if (!key) return Fail(keyFile + ": " + error);
    }
    std::string error;
    // The order differs from the command line's OUTDIR FOLDER VERSION: folder, version, then
    // output directory. All three are strings, so the compiler would not notice a swap. A null key
    // asks for an unsigned tree.
    if (!gh::ReleasePacker::BuildUpdateTree(positional[1], positional[2], positional[0],
                                            key ? &*key : nullptr, &error))
        return Fail(error);
    std::printf("gamehost-pack: wrote the update tree %s%s\n", positional[0].c_str(), key ? " (signed)" : "");
    // The value of the app's setting "update": {"publicKey"} that accepts this tree.
    if (key) std::printf("public key: %s\n", gh::Ed25519::ToHex(key->publicKey).c_str());
    return 0;
}

}  // namespace

// Picks the command by the first argument and hands it the rest. A missing command and --help
// return before the components are registered, so they have nothing to free.
int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    if (command == "--help") return Help();
    // With a command but nothing after it this is an empty vector, which each Pack function
    // answers with the usage text.
    std::vector<std::string> args(argv + 2, argv + argc);
    // Has to come before the commands run, since checking an archive decodes its assets into
    // objects.
    gh::RegisterSystemComponents();
    // The result is kept rather than returned at once, so that FreeAll also runs after a failed
    // command. An unknown command ends in Usage.
    int status = command == "archive"    ? PackArchive(args)
                 : command == "manifest" ? PackManifest(args)
                 : command == "res"      ? PackRes(args)
                 : command == "update"   ? PackUpdate(args)
                                         : Usage();
    // The check decodes every asset; free what it made before leaving.
    gh::ObjectRegistry::FreeAll();
    return status;
}

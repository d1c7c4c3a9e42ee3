// The pb module: protobuf messages for scripts, on libprotobuf's descriptors and dynamic messages.
//
//   pb.load(descriptorSetBytes)      -> true | nil, message   (a serialized FileDescriptorSet)
//   pb.loadfile(path)                -> true | nil, message   (a .proto file, compiled at run time)
//   pb.encode(typeName, table)       -> bytes | nil, message
//   pb.decode(typeName, bytes)       -> table | nil, message
//   pb.clear()                       forgets every loaded type
//
// Values: numbers for the numeric fields (64-bit ones beyond 2^53 decode as int64 objects, and int64
// objects encode), booleans, Lua strings with all their bytes for string and bytes fields, enums as
// numbers (names accepted when encoding), nested tables for messages, arrays for repeated fields,
// tables for maps. Decoding gives every singular scalar field (its default when unset), set message
// fields, and the set member of a oneof. Nothing here raises: bad input gives nil and a message.
#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bind/LuaFileLoader.h"
#include "bind/NativeModules.h"
#include "bind/detail/Stack.h"
#include "engine/content/Resources.h"
#include "engine/log/Log.h"

namespace gh {

namespace {

namespace pbuf = google::protobuf;
using detail::Is64BitBox;
using detail::IsInt64Box;
using detail::IsUInt64Box;
using detail::PushInt64;
using detail::PushUInt64;

constexpr int kMaxDepth = 64;         // message nesting (and table cycles) when encoding
constexpr int kMaxSchemaDepth = 100;  // chains of message types through their fields
const char kRegistryKey[] = "gamehost.pb";

// Everything pb knows in one Lua state. The pool is rebuilt after each load, since a pool remembers
// the names it failed to find.
struct PbState {
    std::vector<pbuf::FileDescriptorProto> files;  // every file loaded, in order
    // The pool reads from db and the factory works on the pool's descriptors, so each must be
    // destroyed before what it depends on. With the members declared in this order the destructor
    // releases factory, pool and db in turn.
    std::unique_ptr<pbuf::SimpleDescriptorDatabase> db = std::make_unique<pbuf::SimpleDescriptorDatabase>();
    std::unique_ptr<pbuf::DescriptorPool> pool;
    std::unique_ptr<pbuf::DynamicMessageFactory> factory;

    // Must run once after construction, since pool and factory start out null, and again after
    // each change of db. The old factory goes first because its message types refer to descriptors
    // of the pool that the next line destroys.
    void Rebuild() {
        factory.reset();
        pool = std::make_unique<pbuf::DescriptorPool>(db.get());
        factory = std::make_unique<pbuf::DynamicMessageFactory>(pool.get());
    }
    // The pool is released before db is replaced because it holds a bare pointer to it. Afterwards
    // a lookup of a type loaded earlier finds nothing until its file is loaded again.
    void Clear() {
        files.clear();
        factory.reset();
        pool.reset();
        db = std::make_unique<pbuf::SimpleDescriptorDatabase>();
        Rebuild();
    }
};

// Joins the library's errors into one line of text for the script, separated by "; ". It serves
// both sources of errors: the first overload is called while a pool builds descriptors, the second
// while the importer parses .proto text.
struct Collector : pbuf::DescriptorPool::ErrorCollector, pbuf::compiler::MultiFileErrorCollector {
    std::string text;
    void AddError(const std::string& file, const std::string& element, const pbuf::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += file + ": " + element + ": " + message;
    }
    void AddError(const std::string& file, int line, int column, const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += file + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message;
    }
};

// The handler is global to the process, not to a Lua state, so it is installed only on the first
// call. Messages below warning level are dropped.
void RouteProtobufLog() {
    static bool done = false;
    if (done) return;
    done = true;
    pbuf::SetLogHandler([](pbuf::LogLevel level, const char*, int, const std::string& message) {
        if (level >= pbuf::LOGLEVEL_ERROR)
            Log::Error("protobuf: " + message);
        else if (level == pbuf::LOGLEVEL_WARNING)
            Log::Warning("protobuf: " + message);
    });
}

// Valid only inside the functions that luaopen_pb registers, because it reads their first upvalue.
// That upvalue also keeps the PbState userdata from being collected while a script still holds one
// of the functions.
PbState* StateOf(lua_State* L) {
    return static_cast<PbState*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The count of 2 makes the pair nil, message the results of the calling function, so callers
// return it directly. The message is passed with its length and may hold any bytes.
int Fail(lua_State* L, const std::string& message) {
    lua_pushnil(L);
    lua_pushlstring(L, message.data(), message.size());
    return 2;
}

// The longest chain of message types that `root` reaches through message fields (1 for a type
// without message fields); a type met again on its own chain (a recursive message) ends that chain.
// Walked with a stack of its own, since the chain is what may be too long. Stops early past `limit`.
int DeepestChain(const pbuf::Descriptor* root, std::unordered_map<const pbuf::Descriptor*, int>& memo,
                 int limit) {
    // One type on the current chain: next is the field to look at when the frame is on top again,
    // and best is the longest chain found from here so far, starting at 1 for the type itself.
    struct Frame {
        const pbuf::Descriptor* d;
        int next = 0;
        int best = 1;
    };
    // The memo is shared by the roots of one load, so a type used by many messages is walked once.
    if (auto it = memo.find(root); it != memo.end()) return it->second;
    std::vector<Frame> stack{{root}};
    std::set<const pbuf::Descriptor*> onPath{root};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.d->field_count() && static_cast<int>(stack.size()) <= limit) {
            // next moves on before the child is pushed, so the walk resumes at the following field
            // when the child is done. Scalar fields have no message type and are skipped below.
            const pbuf::Descriptor* c = top.d->field(top.next++)->message_type();
            if (!c || onPath.count(c)) continue;
            if (auto it = memo.find(c); it != memo.end()) {
                top.best = std::max(top.best, it->second + 1);
                continue;
            }
            onPath.insert(c);
            stack.push_back({c});
            // push_back may have moved the frames, which leaves top dangling, so nothing may use
            // it between the push and this point.
            continue;
        }
        // Past the limit the chain is known to be too long; the exact length does not matter.
        const int depth = top.next < top.d->field_count() ? limit + 1 : top.best;
        // An entry of limit + 1 can overstate a type's own chain, but it arises only when the path
        // to it is already longer than the limit, and then the load is refused anyway.
        memo[top.d] = depth;
        onPath.erase(top.d);
        stack.pop_back();
        // The finished type adds one level to its parent. With A holding a B and B holding a C, C
        // finishes with 1, B with 2 and A with 3.
        if (!stack.empty()) stack.back().best = std::max(stack.back().best, depth + 1);
    }
    return memo[root];
}

// Every message type of a file, nested ones included.
std::vector<const pbuf::Descriptor*> MessagesOf(const pbuf::FileDescriptor* fd) {
    std::vector<const pbuf::Descriptor*> out, todo;
    for (int i = 0; i < fd->message_type_count(); ++i) todo.push_back(fd->message_type(i));
    while (!todo.empty()) {
        const pbuf::Descriptor* d = todo.back();
        todo.pop_back();
        out.push_back(d);
        // The entry type of a map field is a nested type too, so it is listed, and it counts as a
        // level of its own: a message A with a map to B makes the chain A, entry, B, which is 3.
        for (int i = 0; i < d->nested_type_count(); ++i) todo.push_back(d->nested_type(i));
    }
    return out;
}

// Adds files to what is loaded; a file already there with other content is refused, and so is a
// file that does not build or whose message types nest deeper than kMaxSchemaDepth (the library
// builds and walks such chains recursively). A refused load leaves what was loaded as it was.
bool AddFiles(PbState& s, const std::vector<pbuf::FileDescriptorProto>& files, std::string& error) {
    // All work is done on a new database filled from s.files. The state itself is touched only
    // after the last check, which is why the error returns need no undo.
    auto db = std::make_unique<pbuf::SimpleDescriptorDatabase>();
    for (const auto& f : s.files) db->Add(f);
    std::vector<pbuf::FileDescriptorProto> added;
    for (const auto& f : files) {
        pbuf::FileDescriptorProto existing;
        if (db->FindFileByName(f.name(), &existing)) {
            // The serialized bytes are compared, so a difference that changes no type, such as
            // source information in only one of the copies, counts as other content. An equal file
            // is skipped, which makes repeated loads and shared imports harmless.
            if (existing.SerializeAsString() != f.SerializeAsString()) {
                error = "pb: " + f.name() + " is already loaded with other content";
                return false;
            }
            continue;
        }
        // Add also fails when the file defines a name that another file in the database already
        // defines.
        if (!db->Add(f)) {
            error = "pb: cannot add " + f.name();
            return false;
        }
        added.push_back(f);
    }
    // Build every new file now, so a broken one is reported by the load rather than by a later encode.
    Collector collector;
    // A pool of its own for the check, so that names it fails to find are not remembered by the
    // pool that scripts use. The memo below is keyed by this pool's descriptors and must not
    // outlive it.
    pbuf::DescriptorPool check(db.get(), &collector);
    std::unordered_map<const pbuf::Descriptor*, int> memo;
    for (const auto& f : added) {
        // The pool builds lazily: this lookup makes it read the file and its imports from the
        // database and link them. A missing import therefore shows up here, with its reason in the
        // collector.
        const pbuf::FileDescriptor* fd = check.FindFileByName(f.name());
        if (!fd) {
            error =
                "pb: " + f.name() + " does not build" + (collector.text.empty() ? "" : ": " + collector.text);
            return false;
        }
        for (const pbuf::Descriptor* d : MessagesOf(fd))
            if (DeepestChain(d, memo, kMaxSchemaDepth) > kMaxSchemaDepth) {
                error = "pb: " + f.name() + ": message " + d->full_name() +
                        " nests message types deeper than " + std::to_string(kMaxSchemaDepth) + " levels";
                return false;
            }
    }
    s.files.insert(s.files.end(), added.begin(), added.end());
    // Factory and pool must be gone before the assignment below frees the old database they were
    // built on. Rebuild then makes new ones on the new database.
    s.factory.reset();
    s.pool.reset();
    s.db = std::move(db);
    s.Rebuild();
    return true;
}

int PbLoad(lua_State* L) {
    PbState* s = StateOf(L);
    // The type is tested with lua_type because lua_isstring would also accept a number.
    if (lua_type(L, 1) != LUA_TSTRING) return Fail(L, "pb.load expects the bytes of a FileDescriptorSet");
    size_t n = 0;
    const char* bytes = lua_tolstring(L, 1, &n);
    try {
        pbuf::FileDescriptorSet set;
        // The bytes belong to the Lua string at index 1, which stays on the stack during the
        // parse. Zero bytes are a valid empty set and load successfully with no files.
        if (!set.ParseFromArray(bytes, static_cast<int>(n)))
            return Fail(L, "pb.load: malformed FileDescriptorSet");
        std::vector<pbuf::FileDescriptorProto> files(set.file().begin(), set.file().end());
        std::string error;
        if (!AddFiles(*s, files, error)) return Fail(L, error);
    } catch (const std::exception& e) {
        return Fail(L, std::string("pb.load: ") + e.what());
    }
    lua_pushboolean(L, 1);
    return 1;
}

// The .proto file a script names: as given, else in the loader's folders or the built-in resources.
std::optional<std::filesystem::path> ResolveProto(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload reports an unreadable or malformed path as "not a file" instead of
    // throwing, so the search goes on to the next place.
    auto isFile = [&](const fs::path& p) { return fs::is_regular_file(p, ec); };
    // Made absolute so that the caller can split it: a bare a.proto would have no parent folder to
    // use as the import root.
    if (isFile(name)) return fs::absolute(name, ec);
    // An absolute path that was not found ends the search, since joining it to a folder would give
    // the same path again.
    if (fs::path(name).is_absolute()) return std::nullopt;
    if (LuaFileLoader* loader = LuaFileLoader::Instance()) {
        if (!loader->DownloadLuaFolder().empty() && isFile(fs::path(loader->DownloadLuaFolder()) / name))
            return fs::path(loader->DownloadLuaFolder()) / name;
        for (const std::string& pattern : loader->SearchPatterns()) {
            size_t q = pattern.find('?');
            if (q == std::string::npos) continue;
            // Only the part before the question mark is used: the pattern /scripts/?.lua with the
            // name net/a.proto gives /scripts/net/a.proto. Patterns with a relative folder are
            // passed over.
            fs::path dir = fs::path(pattern.substr(0, q));
            if (!dir.is_absolute()) continue;
            if (isFile(dir / name)) return dir / name;
        }
    }
    if (!Resources::Root().empty()) {
        for (const char* prefix : {"Lua/", ""}) {
            fs::path p = fs::path(Resources::Root()) / (std::string(prefix) + name);
            if (isFile(p)) return p;
        }
    }
    return std::nullopt;
}

void CollectFiles(const pbuf::FileDescriptor* fd, std::set<std::string>& seen,
                  std::vector<pbuf::FileDescriptorProto>& out) {
    // Imports are written before the file that needs them, and a file reached twice is written
    // once. If a imports b and c, and both import d, the order is d, b, c, a.
    if (!seen.insert(fd->name()).second) return;
    for (int i = 0; i < fd->dependency_count(); ++i) CollectFiles(fd->dependency(i), seen, out);
    pbuf::FileDescriptorProto p;
    fd->CopyTo(&p);
    out.push_back(std::move(p));
}

int PbLoadFile(lua_State* L) {
    PbState* s = StateOf(L);
    if (lua_type(L, 1) != LUA_TSTRING) return Fail(L, "pb.loadfile expects the path of a .proto file");
    std::string name = lua_tostring(L, 1);
    try {
        auto path = ResolveProto(name);
        if (!path) return Fail(L, "pb.loadfile: cannot find " + name);
        pbuf::compiler::DiskSourceTree tree;
        tree.MapPath("", path->parent_path().string());
        Collector collector;
        pbuf::compiler::Importer importer(&tree, &collector);
        // The file is registered under its bare file name. Two files called msg.proto in different
        // folders are therefore the same file to AddFiles, and the second is refused unless its
        // content is equal.
        const pbuf::FileDescriptor* fd = importer.Import(path->filename().string());
        if (!fd)
            return Fail(L, "pb.loadfile: " + name + ": " +
                               (collector.text.empty() ? "cannot be read" : collector.text));
        // The descriptors belong to the importer and die with it at the end of this block, so the
        // files are copied out as protos, imports included, before they are added.
        std::set<std::string> seen;
        std::vector<pbuf::FileDescriptorProto> files;
        CollectFiles(fd, seen, files);
        std::string error;
        if (!AddFiles(*s, files, error)) return Fail(L, error);
    } catch (const std::exception& e) {
        return Fail(L, std::string("pb.loadfile: ") + e.what());
    }
    lua_pushboolean(L, 1);
    return 1;
}

int PbClear(lua_State* L) {
    // Gives no result to the script. Later calls to encode or decode report an unknown message
    // type until something is loaded again.
    StateOf(L)->Clear();
    return 0;
}

// ---- encoding: a Lua table into a message

class Encoder {
public:
    explicit Encoder(lua_State* L) : m_L(L) {}
    std::string error;

    // Copies the table at idx into msg by asking for each field of the descriptor, so table keys
    // that match no field are ignored. idx must be an absolute stack index, because the pushes
    // here would shift a relative one. The outermost message has depth 0; a table that contains
    // itself is stopped when depth reaches 65.
    bool Fill(int idx, pbuf::Message* msg, int depth) {
        if (depth > kMaxDepth)
            return Error(msg->GetDescriptor()->full_name() + ": nested too deeply (a cycle?)");
        // Asked for at each level, because nested messages keep the slots of their parents in use.
        // A map field holds five at once: the field's value, the iteration key and value, and the
        // copies of both.
        if (!lua_checkstack(m_L, 8)) return Error("out of stack");
        const pbuf::Descriptor* d = msg->GetDescriptor();
        // Fields are set in descriptor order, and setting a member of a oneof clears the others. A
        // table that gives two members of one oneof thus encodes the later declared one.
        for (int i = 0; i < d->field_count(); ++i) {
            const pbuf::FieldDescriptor* f = d->field(i);
            lua_pushstring(m_L, f->name().c_str());
            // A raw read, so no metamethod of the script's table runs during encoding. A nil
            // result leaves the field unset.
            lua_rawget(m_L, idx);
            int v = lua_gettop(m_L);
            bool ok = lua_isnil(m_L, v) || Field(v, msg, f, depth);
            // Drops the value and anything a failed conversion left above it, so the next field
            // starts from the same stack height.
            lua_settop(m_L, v - 1);
            if (!ok) return false;
        }
        return true;
    }

private:
    bool Error(const std::string& e) {
        // The first error is kept, which is the one raised closest to the bad value.
        if (error.empty()) error = e;
        return false;
    }
    std::string Where(const pbuf::FieldDescriptor* f) const { return "field '" + f->full_name() + "'"; }

    bool Field(int v, pbuf::Message* msg, const pbuf::FieldDescriptor* f, int depth) {
        // Must come before the repeated test, since a map field is also a repeated field of entry
        // messages.
        if (f->is_map()) return Map(v, msg, f, depth);
        if (f->is_repeated()) {
            if (!lua_istable(m_L, v)) return Error(Where(f) + " expects an array");
            // The raw length decides how many elements are read. A nil inside that length is an
            // error for the element's type rather than being skipped.
            int n = static_cast<int>(lua_objlen(m_L, v));
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(m_L, v, i);
                bool ok = Value(lua_gettop(m_L), msg, f, true, depth);
                lua_pop(m_L, 1);
                if (!ok) return false;
            }
            return true;
        }
        return Value(v, msg, f, false, depth);
    }

    // Each pair of the table becomes one entry message with a key and a value field, both
    // converted by Value like ordinary singular fields. A string key "1" is therefore refused for
    // a map with integer keys. The depth is passed on unchanged, so the entry does not count as a
    // level.
    bool Map(int v, pbuf::Message* msg, const pbuf::FieldDescriptor* f, int depth) {
        if (!lua_istable(m_L, v)) return Error(Where(f) + " expects a table");
        const pbuf::Reflection* r = msg->GetReflection();
        const pbuf::FieldDescriptor* kf = f->message_type()->map_key();
        const pbuf::FieldDescriptor* vf = f->message_type()->map_value();
        lua_pushnil(m_L);
        while (lua_next(m_L, v)) {
            // Work on copies: converting the key in place would confuse lua_next.
            int top = lua_gettop(m_L);
            lua_pushvalue(m_L, top - 1);
            lua_pushvalue(m_L, top);
            pbuf::Message* entry = r->AddMessage(msg, f);
            bool ok = Value(top + 1, entry, kf, false, depth) && Value(top + 2, entry, vf, false, depth);
            // Leaves only the original key on the stack, which is what lua_next needs to continue.
            // After a failure that key stays behind and Fill removes it.
            lua_settop(m_L, top - 1);
            if (!ok) return false;
        }
        return true;
    }

    // Reads a number for the 32-bit, floating point and enum fields. Strings that look like
    // numbers are refused, and a 64-bit object is rounded to the nearest double when it lies
    // beyond 2^53. An integer caller then clamps the result: 5000000000 in an int32 field becomes
    // 2147483647.
    bool Number(int v, const pbuf::FieldDescriptor* f, double& out) {
        if (lua_type(m_L, v) == LUA_TNUMBER) {
            out = lua_tonumber(m_L, v);
            return true;
        }
        int64_t i;
        if (IsInt64Box(m_L, v, &i)) {
            out = static_cast<double>(i);
            return true;
        }
        uint64_t u;
        if (IsUInt64Box(m_L, v, &u)) {
            out = static_cast<double>(u);
            return true;
        }
        return Error(Where(f) + " expects a number, got " + luaL_typename(m_L, v));
    }

    // The bits of a 64-bit field: an int64 or uint64 object as it is, a number by the integer rule of
    // the field's signedness.
    bool Integer64(int v, const pbuf::FieldDescriptor* f, uint64_t& out, bool isUnsigned) {
        if (Is64BitBox(m_L, v, &out)) return true;
        if (lua_type(m_L, v) != LUA_TNUMBER)
            return Error(Where(f) + " expects a number or a 64-bit integer, got " + luaL_typename(m_L, v));
        double d = lua_tonumber(m_L, v);
        // In a uint64 field the number -1 becomes 0 by clamping, whereas an int64 object of -1 has
        // already returned above with its bits and is encoded as 18446744073709551615.
        out = isUnsigned ? LuaToInteger<uint64_t>(d) : static_cast<uint64_t>(LuaToInteger<int64_t>(d));
        return true;
    }

    // Converts the value at v and stores it in field f: with add it is appended to a repeated
    // field, otherwise it sets a singular one. The reflection call must match the field's C++ type
    // and its being repeated or not, since the library treats a mismatch as a fatal error.
    bool Value(int v, pbuf::Message* msg, const pbuf::FieldDescriptor* f, bool add, int depth) {
        const pbuf::Reflection* r = msg->GetReflection();
        using CT = pbuf::FieldDescriptor::CppType;
        double d = 0;
        uint64_t u64 = 0;
        switch (f->cpp_type()) {
            case CT::CPPTYPE_INT32:
                if (!Number(v, f, d)) return false;
                add ? r->AddInt32(msg, f, LuaToInteger<int32_t>(d))
                    : r->SetInt32(msg, f, LuaToInteger<int32_t>(d));
                return true;
            case CT::CPPTYPE_UINT32:
                if (!Number(v, f, d)) return false;
                add ? r->AddUInt32(msg, f, LuaToInteger<uint32_t>(d))
                    : r->SetUInt32(msg, f, LuaToInteger<uint32_t>(d));
                return true;
            case CT::CPPTYPE_INT64:
                if (!Integer64(v, f, u64, false)) return false;
                add ? r->AddInt64(msg, f, static_cast<int64_t>(u64))
                    : r->SetInt64(msg, f, static_cast<int64_t>(u64));
                return true;
            case CT::CPPTYPE_UINT64:
                if (!Integer64(v, f, u64, true)) return false;
                add ? r->AddUInt64(msg, f, u64) : r->SetUInt64(msg, f, u64);
                return true;
            case CT::CPPTYPE_DOUBLE:
                if (!Number(v, f, d)) return false;
                add ? r->AddDouble(msg, f, d) : r->SetDouble(msg, f, d);
                return true;
            case CT::CPPTYPE_FLOAT:
                if (!Number(v, f, d)) return false;
                add ? r->AddFloat(msg, f, LuaToFloat(d)) : r->SetFloat(msg, f, LuaToFloat(d));
                return true;
            case CT::CPPTYPE_BOOL: {
                if (lua_type(m_L, v) != LUA_TBOOLEAN)
                    return Error(Where(f) + " expects a boolean, got " + luaL_typename(m_L, v));
                bool b = lua_toboolean(m_L, v) != 0;
                add ? r->AddBool(msg, f, b) : r->SetBool(msg, f, b);
                return true;
            }
            case CT::CPPTYPE_STRING: {
                if (lua_type(m_L, v) != LUA_TSTRING)
                    return Error(Where(f) + " expects a string, got " + luaL_typename(m_L, v));
                size_t n = 0;
                const char* s = lua_tolstring(m_L, v, &n);
                // Built from pointer and length, so bytes after a NUL are kept.
                add ? r->AddString(msg, f, std::string(s, n)) : r->SetString(msg, f, std::string(s, n));
                return true;
            }
            case CT::CPPTYPE_ENUM: {
                const pbuf::EnumDescriptor* e = f->enum_type();
                int number = 0;
                if (lua_type(m_L, v) == LUA_TSTRING) {
                    // A string is always taken as a value name, so "2" is looked up as a name and
                    // not read as the number 2.
                    const pbuf::EnumValueDescriptor* ev = e->FindValueByName(lua_tostring(m_L, v));
                    if (!ev)
                        return Error(Where(f) + ": no value " + lua_tostring(m_L, v) + " in " +
                                     e->full_name());
                    number = ev->number();
                } else {
                    if (!Number(v, f, d)) return false;
                    number = LuaToInteger<int32_t>(d);
                    // An enum from a proto2 file is closed, so a number it does not define is
                    // refused here. A proto3 enum is open and keeps such a number.
                    if (e->file()->syntax() == pbuf::FileDescriptor::SYNTAX_PROTO2 &&
                        !e->FindValueByNumber(number))
                        return Error(Where(f) + ": no value " + std::to_string(number) + " in " +
                                     e->full_name());
                }
                add ? r->AddEnumValue(msg, f, number) : r->SetEnumValue(msg, f, number);
                return true;
            }
            case CT::CPPTYPE_MESSAGE: {
                if (!lua_istable(m_L, v))
                    return Error(Where(f) + " expects a table, got " + luaL_typename(m_L, v));
                // The submessage is created before its table is read, so an empty table still
                // gives a field that is present but empty. The parent message owns it.
                pbuf::Message* sub = add ? r->AddMessage(msg, f) : r->MutableMessage(msg, f);
                return Fill(v, sub, depth + 1);
            }
        }
        return Error(Where(f) + ": unsupported field type");
    }

    lua_State* m_L;
};

int PbEncode(lua_State* L) {
    PbState* s = StateOf(L);
    if (lua_type(L, 1) != LUA_TSTRING) return Fail(L, "pb.encode expects a message type name");
    if (!lua_istable(L, 2)) return Fail(L, "pb.encode expects a table");
    std::string type = lua_tostring(L, 1);
    std::string out;
    try {
        // The name is the full one with its package, such as game.Login. The lookup may build
        // descriptors from the database on first use.
        const pbuf::Descriptor* d = s->pool->FindMessageTypeByName(type);
        if (!d) return Fail(L, "pb.encode: unknown message type " + type);
        std::unique_ptr<pbuf::Message> msg(s->factory->GetPrototype(d)->New());
        Encoder enc(L);
        if (!enc.Fill(2, msg.get(), 0)) return Fail(L, "pb.encode: " + enc.error);
        // Tested before serializing so that the error can name the required fields that were left
        // out. Only proto2 messages can have them.
        if (!msg->IsInitialized())
            return Fail(
                L, "pb.encode: " + type + " misses required fields: " + msg->InitializationErrorString());
        if (!msg->SerializeToString(&out)) return Fail(L, "pb.encode: " + type + " cannot be serialized");
    } catch (const std::exception& e) {
        return Fail(L, std::string("pb.encode: ") + e.what());
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// ---- decoding: a message into a Lua table

void PushInteger64(lua_State* L, int64_t v) {
    // Up to 2^53 a double holds each integer exactly. So 9007199254740992 is pushed as a number
    // and 9007199254740993 as an int64 object, which means scripts can meet both kinds in the same
    // field.
    constexpr int64_t kExact = int64_t{1} << 53;
    if (v >= -kExact && v <= kExact)
        lua_pushnumber(L, static_cast<lua_Number>(v));
    else
        PushInt64(L, v);
}

void PushMessage(lua_State* L, const pbuf::Message& msg);

// Pushes exactly one Lua value, which the callers' table writes rely on. An index of 0 or more
// picks an element of a repeated field, and -1 reads a singular field; the reflection call has to
// match.
void PushValue(lua_State* L, const pbuf::Message& msg, const pbuf::FieldDescriptor* f, int index) {
    const pbuf::Reflection* r = msg.GetReflection();
    bool rep = index >= 0;
    using CT = pbuf::FieldDescriptor::CppType;
    switch (f->cpp_type()) {
        case CT::CPPTYPE_INT32:
            lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, index) : r->GetInt32(msg, f));
            return;
        case CT::CPPTYPE_UINT32:
            lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, index) : r->GetUInt32(msg, f));
            return;
        case CT::CPPTYPE_INT64:
            PushInteger64(L, rep ? r->GetRepeatedInt64(msg, f, index) : r->GetInt64(msg, f));
            return;
        case CT::CPPTYPE_UINT64: {
            uint64_t u = rep ? r->GetRepeatedUInt64(msg, f, index) : r->GetUInt64(msg, f);
            if (u <= (uint64_t{1} << 53))
                lua_pushnumber(L, static_cast<lua_Number>(u));
            else
                PushUInt64(L, u);
            return;
        }
        case CT::CPPTYPE_DOUBLE:
            lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, index) : r->GetDouble(msg, f));
            return;
        case CT::CPPTYPE_FLOAT:
            // The float is widened without rounding back to its short decimal form, so a field set
            // to 0.1 reads as about 0.10000000149.
            lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, index) : r->GetFloat(msg, f));
            return;
        case CT::CPPTYPE_BOOL:
            lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, index) : r->GetBool(msg, f));
            return;
        case CT::CPPTYPE_STRING: {
            // The returned reference may point into the message or at scratch, so scratch has to
            // live until Lua has copied the bytes.
            std::string scratch;
            const std::string& s = rep ? r->GetRepeatedStringReference(msg, f, index, &scratch)
                                       : r->GetStringReference(msg, f, &scratch);
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        case CT::CPPTYPE_ENUM:
            lua_pushnumber(L, rep ? r->GetRepeatedEnumValue(msg, f, index) : r->GetEnumValue(msg, f));
            return;
        case CT::CPPTYPE_MESSAGE:
            PushMessage(L, rep ? r->GetRepeatedMessage(msg, f, index) : r->GetMessage(msg, f));
            return;
    }
    lua_pushnil(L);
}

// Leaves one new table on the stack and calls itself through PushValue for nested messages.
// Repeated and map fields get a table even when they are empty, so scripts can loop over them
// without a nil test.
void PushMessage(lua_State* L, const pbuf::Message& msg) {
    luaL_checkstack(L, 8, "pb.decode: message nested too deeply");
    const pbuf::Descriptor* d = msg.GetDescriptor();
    const pbuf::Reflection* r = msg.GetReflection();
    lua_createtable(L, 0, d->field_count());
    for (int i = 0; i < d->field_count(); ++i) {
        const pbuf::FieldDescriptor* f = d->field(i);
        if (f->is_map()) {
            lua_newtable(L);
            const pbuf::FieldDescriptor* kf = f->message_type()->map_key();
            const pbuf::FieldDescriptor* vf = f->message_type()->map_value();
            for (int j = 0, n = r->FieldSize(msg, f); j < n; ++j) {
                const pbuf::Message& entry = r->GetRepeatedMessage(msg, f, j);
                // An entry is an ordinary message with singular key and value fields, hence the
                // index -1. The key must be pushed first, as lua_rawset expects the value on top.
                PushValue(L, entry, kf, -1);
                PushValue(L, entry, vf, -1);
                lua_rawset(L, -3);
            }
        } else if (f->is_repeated()) {
            int n = r->FieldSize(msg, f);
            lua_createtable(L, n, 0);
            for (int j = 0; j < n; ++j) {
                PushValue(L, msg, f, j);
                // Protobuf counts elements from 0 and Lua from 1.
                lua_rawseti(L, -2, j + 1);
            }
        } else if ((f->cpp_type() == pbuf::FieldDescriptor::CPPTYPE_MESSAGE || f->containing_oneof()) &&
                   !r->HasField(msg, f)) {
            // Leaving the key out makes the field nil for the script. This also covers an unset
            // proto3 optional field, which the library wraps in a oneof of its own, while an unset
            // proto2 optional scalar goes on to its default value.
            continue;
        } else {
            PushValue(L, msg, f, -1);
        }
        lua_setfield(L, -2, f->name().c_str());
    }
}

int PbDecode(lua_State* L) {
    PbState* s = StateOf(L);
    if (lua_type(L, 1) != LUA_TSTRING) return Fail(L, "pb.decode expects a message type name");
    if (lua_type(L, 2) != LUA_TSTRING) return Fail(L, "pb.decode expects the bytes of a message");
    std::string type = lua_tostring(L, 1);
    size_t n = 0;
    const char* bytes = lua_tolstring(L, 2, &n);
    // Declared outside the try block because PushMessage still reads it after the block ends.
    std::unique_ptr<pbuf::Message> msg;
    try {
        const pbuf::Descriptor* d = s->pool->FindMessageTypeByName(type);
        if (!d) return Fail(L, "pb.decode: unknown message type " + type);
        msg.reset(s->factory->GetPrototype(d)->New());
        // Parsing also fails when a proto2 required field is missing, so well-formed bytes can end
        // in this message too.
        if (!msg->ParseFromArray(bytes, static_cast<int>(n)))
            return Fail(L, "pb.decode: malformed bytes for " + type);
    } catch (const std::exception& e) {
        return Fail(L, std::string("pb.decode: ") + e.what());
    }
    // Protobuf's own recursion limit (100) bounds the depth of what was parsed.
    PushMessage(L, *msg);
    return 1;
}

// Runs only the destructor, since the memory itself belongs to the Lua userdata and is freed by
// the collector.
int PbGc(lua_State* L) {
    if (auto* s = static_cast<PbState*>(lua_touserdata(L, 1))) s->~PbState();
    return 0;
}

}  // namespace

}  // namespace gh

extern "C" int luaopen_pb(lua_State* L) {
    using namespace gh;
    RouteProtobufLog();
    // One PbState per Lua state, kept in the registry and freed with the state.
    lua_getfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    // Opening the module again on the same state finds the existing userdata, so types loaded
    // before stay loaded.
    if (!lua_isuserdata(L, -1)) {
        lua_pop(L, 1);
        void* mem = lua_newuserdata(L, sizeof(PbState));
        auto* s = new (mem) PbState();
        // Gives the new state its pool and factory, which encode and decode use without a null
        // test.
        s->Rebuild();
        lua_newtable(L);
        // The finalizer is attached only after the object has been constructed, so it cannot run
        // on raw memory.
        lua_pushcfunction(L, PbGc);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        // A copy goes into the registry while the original stays on the stack, so both branches
        // reach the next step with the userdata on top.
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    }
    int state = lua_gettop(L);
    lua_newtable(L);
    const luaL_Reg fns[] = {{"load", PbLoad},     {"loadfile", PbLoadFile}, {"encode", PbEncode},
                            {"decode", PbDecode}, {"clear", PbClear},       {nullptr, nullptr}};
    for (const luaL_Reg* f = fns; f->name; ++f) {
        // The functions share one PbState: each closure gets the same userdata as its first
        // upvalue, where StateOf looks for it.
        lua_pushvalue(L, state);
        lua_pushcclosure(L, f->func, 1);
        lua_setfield(L, -2, f->name);
    }
    // Takes the userdata out from under the module table, which moves down into its place and
    // becomes the result.
    lua_remove(L, state);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "pb");
    // This registry table is what require consults first, so require of pb returns the module
    // without a file search. If the table does not exist yet, only the global is set.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, "pb");
    }
    lua_pop(L, 1);
    return 1;
}

// The state's operations and the file loader behind require, dofile and loadfile.
#include <cstdlib>

#include "BindFixture.h"
#include "engine/content/Resources.h"

namespace gh::test {

namespace {

// Backslashes become slashes, a trailing slash is dropped and "/?.lua" is appended. A repeated
// path counts as success but adds no second pattern, and relative paths are refused with a logged
// error.
TEST(LuaFileLoader, AddSearchPathNormalisesAndRefuses) {
    LogCapture log;
    LuaFileLoader loader;
    struct Case {
        const char* path;
        bool ok;
    };
    const Case cases[] = {
        {"C:\\games\\lua", true}, {"/data/lua/", true}, {"/data/lua", true},  // the same pattern once
        {"relative/dir", false},  {"./lua", false},
    };
    for (const Case& c : cases) EXPECT_EQ(loader.AddSearchPath(c.path), c.ok) << c.path;
    EXPECT_EQ(loader.SearchPatterns(), (std::vector<std::string>{"C:/games/lua/?.lua", "/data/lua/?.lua"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Lua search path relative/dir is not an absolute path"));
}

// The text follows the order of the places: the patterns as added, then the resources, then the
// download folder.
TEST(LuaFileLoader, NoFileTextListsEveryPlaceTried) {
    LuaFileLoader loader;
    // A pattern may be relative, unlike a folder given to AddSearchPath.
    loader.AddSearchPattern("./?.lua");
    loader.AddSearchPath("/srv/lua");
    // The doubled slash must come back unchanged in the text, since this folder is shown as it was
    // passed.
    loader.SetDownloadLuaFolder("/dl//Lua");
    const std::string want =
        "\n\tno file './Main.lua'\n\tno file '/srv/lua/Main.lua'\n\tno file './Resources/Main.lua'"
        "\n\tno file '/dl//Lua/Main.lua'";
    EXPECT_EQ(loader.FindFileError("Main.lua"), want);
    // The extension is added only when it is missing, so both spellings of the name give the same
    // list.
    EXPECT_EQ(loader.FindFileError("Main"), want);
    // An absolute name is not combined with the patterns or folders, so it is the only place
    // listed.
    EXPECT_EQ(loader.FindFileError("/abs/x"), "\n\tno file '/abs/x.lua'");
}

// Instance follows the lifetimes of the loaders: the inner one takes over while it exists, the
// outer one returns when it goes, and null is left after the last.
TEST(LuaFileLoader, TheNewestLiveLoaderIsTheInstance) {
    auto a = std::make_unique<LuaFileLoader>();
    EXPECT_EQ(LuaFileLoader::Instance(), a.get());
    {
        LuaFileLoader b;
        EXPECT_EQ(LuaFileLoader::Instance(), &b);
    }
    EXPECT_EQ(LuaFileLoader::Instance(), a.get());
    a.reset();
    EXPECT_EQ(LuaFileLoader::Instance(), nullptr);
}

class LuaStateTest : public BindTest {
protected:
    // This calls EngineTest's set-up directly, because the loader has to exist before the state is
    // made. The state hands its default search path to the loader, and the search folder is added
    // after that, so it comes last.
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetRoot((app.path() / "Resources").string());
        loader = std::make_unique<LuaFileLoader>();
        lua = std::make_unique<LuaState>();
        loader->AddSearchPath(search.str());
    }
    // app holds the Resources folder that the root points to, while search is on the loader's
    // list. A file's folder therefore decides which lookup finds it.
    TempDir app, search;
};

TEST_F(LuaStateTest, TheDefaultPathMovesIntoTheLoader) {
    ASSERT_FALSE(loader->SearchPatterns().empty());
    EXPECT_EQ(loader->SearchPatterns().front(), "./?.lua");
    EXPECT_EQ(loader->SearchPatterns().back(), search.str() + "/?.lua");
    // package.path is left empty, so Lua's own search has no patterns beside those of the loader.
    EXPECT_EQ(Run("return package.path, package.cpath")[0].AsString(), "");
    // The environment's path is not read.
    setenv("LUA_PATH", "/from/environment/?.lua", 1);
    // The old state goes before its loader is replaced, and the new loader is ready before the new
    // state opens. The variable has to be set at that moment, because standard Lua reads it when
    // its package library opens.
    lua.reset();
    loader = std::make_unique<LuaFileLoader>();
    lua = std::make_unique<LuaState>();
    // The environment belongs to the whole process, so the variable is removed before other tests
    // can see it.
    unsetenv("LUA_PATH");
    for (const std::string& p : loader->SearchPatterns())
        EXPECT_EQ(p.find("/from/environment"), std::string::npos) << p;
}

// Mod exists in both places and the resource copy must win, while Only and a/b are found on the
// search list. Names work with or without the extension, and require turns the dot in a.b into a
// folder separator.
TEST_F(LuaStateTest, BuiltInResourcesComeBeforeTheSearchList) {
    app.Write("Resources/Lua/Mod.lua", "return 'resource'");
    search.Write("Mod.lua", "return 'search'");
    search.Write("Only.lua", "return 'search only'");
    search.Write("a/b.lua", "return 'nested'");
    auto r =
        Run("return require 'Mod', require 'Only', require 'a.b', dofile('Mod.lua'), loadfile('Only')()");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsString(), "resource");
    EXPECT_EQ(r[1].AsString(), "search only");
    EXPECT_EQ(r[2].AsString(), "nested");
    EXPECT_EQ(r[3].AsString(), "resource");
    EXPECT_EQ(r[4].AsString(), "search only");
    // The host's Require gives the same module value as the script's require.
    EXPECT_EQ(lua->Require("a.b").AsString(), "nested");
}

TEST_F(LuaStateTest, MissingFilesNameThePlacesTried) {
    loader->SetDownloadLuaFolder("/dl/Lua");
    try {
        lua->DoFile("Main.lua");
        FAIL();
    } catch (const LuaException& e) {
        // The whole message is compared, so it must consist of the system's reason followed by
        // exactly the list that FindFileError builds.
        EXPECT_EQ(e.Message(),
                  "cannot open Main.lua: No such file or directory" + loader->FindFileError("Main.lua"));
        EXPECT_NE(e.Message().find("\n\tno file '" + search.str() + "/Main.lua'"), std::string::npos);
        EXPECT_NE(e.Message().find("\n\tno file '/dl/Lua/Main.lua'"), std::string::npos);
    }
    std::string e = Fails("require 'Net.Missing'");
    EXPECT_NE(e.find("module 'Net.Missing' not found"), std::string::npos) << e;
    // The dotted module name appears as a path in the list. The resource entry reads "./Resources"
    // even though the set-up placed the root in a temporary folder.
    EXPECT_NE(e.find("no file './Resources/Net/Missing.lua'"), std::string::npos) << e;
    // loadfile does not raise an error for a missing file: it returns nil and the message, hence
    // two results.
    auto r = Run("return loadfile('Nope')");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].IsNil());
    EXPECT_NE(r[1].AsString().find("cannot open Nope"), std::string::npos);
}

// Run-time errors begin with the name used for loading, not the full path. For require that is
// "Game/Broken" with the dot replaced, and for DoFile it is "Game/Broken.lua" with the extension
// it was given.
TEST_F(LuaStateTest, ChunkNamesAreTheNamesAsPassed) {
    search.Write("Game/Broken.lua", "local x = 1\nerror('broken here')");
    search.Write("Bad.lua", "this is not lua");
    std::string e = Fails("require 'Game.Broken'");
    EXPECT_EQ(e.rfind("Game/Broken:2: broken here", 0), 0u) << e;
    try {
        lua->DoFile("Game/Broken.lua");
        FAIL();
    } catch (const LuaException& ex) {
        EXPECT_EQ(ex.Message().rfind("Game/Broken.lua:2: broken here", 0), 0u) << ex.Message();
    }
    EXPECT_THROW(lua->DoFile("Bad"), LuaException);
    e = Fails("require 'Bad'");
    EXPECT_NE(e.find("error loading module 'Bad'"), std::string::npos) << e;
}

// A file that does not compile is named by the file read: on the search list, among the built-in
// resources or carried by the program; require puts the caller's line first.
TEST_F(LuaStateTest, LoadErrorsNameTheFileRead) {
    // Each of the three broken files lies in a different place, so the messages must tell a search
    // folder, a resource file and a built-in script apart.
    search.Write("Bad.lua", "this is not lua");
    app.Write("Resources/Lua/Game/Bad.lua", "return {");
    Resources::AddBuiltIn("Lua/bind/BadBuiltIn.lua", "local = 1");
    const std::string onSearch = search.str() + "/Bad.lua";
    const std::string inResources = Resources::Root() + "/Lua/Game/Bad.lua";
    struct Case {
        const char* chunk;
        std::string start;
    };
    const Case cases[] = {
        {"\nrequire 'Bad'", "test:2: error loading module 'Bad' from file '" + onSearch + "':\n\tBad:1: "},
        {"require 'Game.Bad'",
         "test:1: error loading module 'Game.Bad' from file '" + inResources + "':\n\tGame/Bad:1: "},
        {"dofile('Bad')", "error loading file '" + onSearch + "':\n\tBad:1: "},
        {"require 'bind.BadBuiltIn'",
         "test:1: error loading module 'bind.BadBuiltIn' from file 'built-in Lua/bind/BadBuiltIn.lua':\n\t"},
        {"error(select(2, loadfile('Game/Bad')), 0)",
         "error loading file '" + inResources + "':\n\tGame/Bad:1: "},
    };
    for (const Case& c : cases) {
        std::string e = Fails(c.chunk);
        // Only the beginning is compared, which leaves the parser's wording after it open.
        EXPECT_EQ(e.rfind(c.start, 0), 0u) << c.chunk << "\n" << e;
    }
    try {
        lua->DoFile("Game/Bad.lua");
        FAIL();
    } catch (const LuaException& ex) {
        // The extension passed to DoFile shows up in the chunk name after the line break, while
        // the path before it is the same as for loadfile.
        EXPECT_EQ(ex.Message().rfind("error loading file '" + inResources + "':\n\tGame/Bad.lua:1: ", 0), 0u)
            << ex.Message();
    }
}

TEST_F(LuaStateTest, FilesTablesAndFunctionsByName) {
    // The counter is a global that survives between runs, so it records how often the file was
    // executed.
    search.Write("Global/LGameMgr.lua",
                 "runs = (runs or 0) + 1\nreturn {Start = function() return 'started' end}");
    search.Write("NotTable.lua", "return 5");
    LuaPtr<LuaTable> game = lua->DoFileTable("Global/LGameMgr");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetFunction("Start")->Invoke<std::string>(), "started");
    lua->DoFileTable("Global/LGameMgr");
    EXPECT_EQ(lua->GetGlobal("runs").AsNumber(), 2);  // each run runs the file again
    // A file that runs but returns something other than a table gives an empty handle, not an
    // exception.
    EXPECT_FALSE(lua->DoFileTable("NotTable"));

    Run("Game = {Util = {Add = function(a, b) return a + b end}}; function Main() return 'main' end");
    // The dotted name is followed table by table, from Game through Util to Add, which then
    // returns 2 + 3 = 5.
    auto r = lua->CallFunction("Game.Util.Add", {LuaValue(2), LuaValue(3)});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].AsNumber(), 5);
    EXPECT_TRUE(lua->Call("Main"));
    log.Clear();
    EXPECT_FALSE(lua->GetFunction("Game.Util.Missing"));
    // The path already breaks at its first name. The result is still an empty handle and not an
    // error from indexing nil.
    EXPECT_FALSE(lua->GetFunction("Nope.Deeper"));
    EXPECT_TRUE(lua->CallFunction("Missing", {}).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Lua function Game.Util.Missing not exists"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Lua function Missing not exists"));
    // Passing true suppresses the log message, and the result is the same empty handle.
    EXPECT_FALSE(lua->GetFunction("Quiet", true));
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Lua function Quiet not exists"));
}

TEST_F(LuaStateTest, HostBuildSteps) {
    // These calls work directly on the Lua stack, so their order matters. The table of loaded
    // modules is pushed first and its string entry above it.
    lua->LuaGetField(LUA_REGISTRYINDEX, "_LOADED");
    lua->LuaGetField(-1, "string");
    EXPECT_EQ(lua_type(lua->L(), -1), LUA_TTABLE);
    lua->Push(std::string("stored"));
    // With the new value on top, -3 is the table of loaded modules and -2 the string library. The
    // value is stored as if a module of that name had been loaded.
    lua->LuaSetField(-3, "fake.module");
    lua->LuaSetTop(0);
    EXPECT_EQ(lua->LuaGetTop(), 0);
    // No such file exists, so the result can only come from the entry stored above.
    EXPECT_EQ(lua->Require("fake.module").AsString(), "stored");
    // LUA_GCCOUNT asks for the memory in use and collects nothing, so it must be positive. The
    // call without arguments runs a full collection.
    EXPECT_GT(lua->LuaGC(LUA_GCCOUNT, 0), 0);
    lua->LuaGC();
}

TEST_F(LuaStateTest, BaseScriptsAreBuiltInResources) {
    EXPECT_TRUE(Resources::ReadBytes("Lua/bind/Start.lua").has_value());
    lua->Start();
    EXPECT_TRUE(lua->IsStarted());
    EXPECT_TRUE(lua->GetTable("UpdateBeat"));
    // An app's own file of the same path is read first.
    app.Write("Resources/Lua/bind/Start.lua", "MINE = true; UpdateBeat = {Raise = function() end}");
    Resources::SetRoot((app.path() / "Resources").string());
    // The first state has already run the built-in scripts, so a new one is needed to see which
    // file is read now.
    lua = std::make_unique<LuaState>();
    lua->Start();
    // Only the app's file sets MINE, so it proves that this file was run in place of the built-in
    // one.
    EXPECT_TRUE(lua->GetGlobal("MINE").AsBool());
}

// Making a second state closes the first but does not destroy it. The object in lua stays usable,
// and its operations return empty results.
TEST_F(LuaStateTest, OneStateAtATime) {
    uint32_t first = lua->Generation();
    LuaState second;
    EXPECT_FALSE(lua->IsOpen());
    EXPECT_TRUE(log.ContainsSubstring("the old one is closed"));
    // The generations must differ, because a handle is matched to its state by that number.
    EXPECT_NE(second.Generation(), first);
    EXPECT_EQ(LuaState::Current(), &second);
    EXPECT_EQ(LuaState::CurrentGeneration(), second.Generation());
    // Operations on the closed one do nothing.
    lua->DoFile("x");
    EXPECT_TRUE(lua->DoString("return 1").empty());
    EXPECT_EQ(lua->L(), nullptr);
}

}  // namespace

// The host's calls into Lua run on the thread that is running: a coroutine resumed by a script or by
// the host sees itself as running inside them, and the main thread is left alone.
TEST_F(LuaStateTest, HostCallsRunOnTheRunningCoroutine) {
    lua->Function("CallBack", [](LuaPtr<LuaFunction> f) { f->Call(); });
    // The exception leaves the host function after a nested call has finished. It has to arrive in
    // the script as an error that pcall can catch.
    lua->Function("CallBackThenFail", [](LuaPtr<LuaFunction> f) {
        f->Call();
        throw std::runtime_error("failed after the call");
    });
    // Each callback stores the thread it runs on in seen. The coroutine compares that with itself
    // after the pcall, so a failing host call must not change which thread counts as running. The
    // global held keeps the coroutine for the host to resume later.
    auto r = Run(R"(
        local seen
        local co = coroutine.create(function()
            CallBack(function() seen = coroutine.running() end)
            local ok, err = pcall(CallBackThenFail, function() end)
            coroutine.yield(seen == coroutine.running(), ok, err)
            CallBack(function() seen = coroutine.running() end)
            return seen == coroutine.running()
        end)
        local _, same, ok, err = coroutine.resume(co)
        local w = coroutine.wrap(function() CallBack(function() seen = coroutine.running() end) return seen end)
        local wrapped = w()
        CallBack(function() seen = coroutine.running() end)
        held = co
        return same, ok, err, wrapped ~= nil and wrapped ~= seen, seen == nil)");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "failed after the call");
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool()) << "on the main thread coroutine.running() is nil";
    // Resumed by the host.
    std::vector<LuaValue> out = Run("return held")[0].AsThread()->Resume({});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].AsBool());
}

// coroutine.resume and coroutine.wrap keep their results and error texts.
TEST_F(LuaStateTest, CoroutineResultsAndErrorsAsTheRuntimeGivesThem) {
    struct Case {
        const char* chunk;
        const char* result;
    };
    // In the wrap case, f(3) yields 3 and f(4) returns the original 3 with the new 4, which join
    // to "334". An error passing through wrap gets the caller's position in front, "test:2:
    // test:1: x", while resume returns it as raised.
    const Case cases[] = {
        {"local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end)\n"
         "local _, x = coroutine.resume(co, 1) local _, y = coroutine.resume(co, 5)\n"
         "return x .. ' ' .. y .. ' ' .. tostring(select(2, coroutine.resume(co)))",
         "2 10 cannot resume dead coroutine"},
        {"return select(2, pcall(function() return coroutine.resume(nil) end))",
         "bad argument #1 to 'resume' (coroutine expected, got nil)"},
        {"local co = coroutine.create(function() error('x') end)\n"
         "return tostring(select(2, coroutine.resume(co)))",
         "test:1: x"},
        {"local f = coroutine.wrap(function(a) return a, coroutine.yield(a) end)\n"
         "local x = f(3) local y, z = f(4) return x .. y .. z",
         "334"},
        {"local f = coroutine.wrap(function() error('x') end)\n"
         "return select(2, pcall(function() f() end))",
         "test:2: test:1: x"},
        {"local f = coroutine.wrap(function() end) f()\n"
         "return select(2, pcall(function() f() end))",
         "test:2: cannot resume dead coroutine"},
        {"return select(2, pcall(function() return coroutine.wrap(5) end))",
         "bad argument #1 to 'wrap' (function expected, got number)"},
    };
    for (const Case& c : cases) {
        auto r = Run(c.chunk);
        ASSERT_EQ(r.size(), 1u) << c.chunk;
        // The expected text is searched for inside the result, so a position in front of it does
        // not matter.
        EXPECT_NE(r[0].AsString().find(c.result), std::string::npos) << c.chunk << "\n" << r[0].AsString();
    }
}

}  // namespace gh::test

#pragma once
// An app package for the update view: app.json, built-in scripts (Main.lua does nothing; the built-in
// "Global/LGameMgr" prints "game started: built-in"), the view template "UICheckUpdate" (its script
// "UI/UpdateProbe" prints the hooks it hears, as "probe <hook>"), the message-box template, a UI root
// and a loopback update server whose address "Net/HttpConfig.lua" gives. The view is opened through
// the window manager; its status line is pointed at a text outside the view so that the texts it shows
// stay readable after it has closed.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devserver/LoopbackHttpServer.h"
#include "engine/object/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/game/GameFixture.h"

namespace gh {
class UICheckUpdate;
class UIMessageBox;
}  // namespace gh

namespace gh::test {

using Files = std::vector<std::pair<std::string, std::string>>;

// The md5 of some bytes as 32 lower-case hexadecimal digits.
std::string Md5(const std::string& bytes);
// A zip of the files, in order.
std::string Zip(const Files& files);
// An md5 list text: the version line, then "md5 path" per file (the md5 of its content).
std::string ListOf(const std::string& version, const Files& files);

class UpdateTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rewrites app.json with this version text (and these settings, a JSON object) and reloads the app.
    void AppVersion(const std::string& version, const std::string& settings = "{}");
    // The built-in content zip of the streaming folder.
    void BuiltInZip(const std::string& bytes);
    // "Net/HttpConfig.lua" sets UpdateUrl to this (a Lua expression).
    void UpdateUrlExpr(const std::string& expr);
    // ... to the loopback server's root.
    void UpdateUrlToServer();
    // The server's tree below "/Android/": the list, and each file's zip at its address.
    void ServeList(const std::string& text);
    void ServeFile(const std::string& path, const std::string& content);
    static std::string ZipPath(const std::string& path);

    // The download folder and files in it.
    std::string DataPath() const;
    std::string ReadData(const std::string& rel) const;
    bool DataExists(const std::string& rel) const;
    void WriteData(const std::string& rel, const std::string& content) const;

    // The game manager starts (Main.lua runs), then the view opens through the window manager.
    UICheckUpdate* Boot();
    // Steps frames of 0.02 s until `done`, at most `maxSteps`; records the status texts and slider values.
    bool StepUntil(const std::function<bool()>& done, int maxSteps = 1500);
    // The open message box that is not answered yet; none when there is none.
    UIMessageBox* OpenBox() const;
    bool BoxShown() const { return OpenBox() != nullptr; }
    // Its text, after pressing OK or Cancel.
    std::string Answer(bool ok);
    bool GameStarted() const;
    std::string Status() const;
    bool LogHas(const std::string& line) const;

    // Status texts shown, each once per change (also within a frame), in order; slider values seen,
    // one per change.
    std::vector<std::string> texts;
    std::vector<float> progress;
    std::unique_ptr<LoopbackHttpServer> server;

private:
    void Record();
    Ref<Text> m_status;
    Ref<Slider> m_slider;
};

}  // namespace gh::test

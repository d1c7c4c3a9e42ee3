#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "engine/io/ZipExtractor.h"
#include "engine/loop/Routine.h"
#include "engine/object/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/UIViewBehaviour.h"
#include "update/Md5FileList.h"

namespace gh {

class HttpRequest;
class HttpResponse;

// The update view: brings the download folder up to date at start-up, then starts the game with a
// fresh Lua state (GameMgr::StartGame(true)) and closes itself through the window manager. The entry
// script opens it like any view ("UICheckUpdate"); nothing in the host does.
//
// The check, run by the start hook:
//   1. The local md5 file list (Md5FileList) decides: a missing or empty list, or one whose version is
//      below the app's or 0, wipes the download folder (never when the persistent data folder is
//      empty or a root) and unpacks the built-in "Res.zip" of the streaming folder into it, its list
//      last; a damaged Res.zip is logged and its list discarded.
//   2. "Net/HttpConfig.lua" runs in the current Lua state; its global "UpdateUrl" + "Android/" is the
//      update base. base + "md5files.txt" is the server list: 404 or a list older than the app
//      means nothing to update; any other failure (time-outs included) shows its text and a retry box
//      (OK: fetch again, Cancel: quit). With an update key set (app.json "update": {"publicKey"}), the
//      list must come with a valid Ed25519 signature base + "md5files.txt.sig", or it is refused the
//      same way.
//   3. Changed files are counted in a confirmation box (Cancel quits). Each is downloaded as
//      base + "StreamingAssets/" + path with its extension replaced by "zip", streamed into the
//      scratch file "tmp.zip", unzipped into the file's folder, and checked against the md5 the
//      server list gives for it; only then is it recorded and the local list rewritten (atomically).
//      A failed download, a zip that does not unpack whole or a file whose md5 differs shows its text
//      and a retry box for that file, and the list keeps the file's old md5.
//   4. "Update Finish.", the game starts, the view closes.
//
// The view replaces two hooks of its base: the start hook runs the check (no script "Start"), the
// destroy hook only aborts the request in flight (no script "OnDestroy", nothing released). Not
// published to the scripts.
class UICheckUpdate : public UIViewBehaviour {
    GH_OBJECT(UICheckUpdate, UIViewBehaviour)
public:
    // Paths of the update server below the base address, and of the download folder.
    static constexpr const char* kFilesFolder = "StreamingAssets/";
    static constexpr const char* kBuiltInZip = "/Res.zip";
    // With an update key set, the server list's detached signature: base + "md5files.txt.sig".
    static constexpr const char* kSignatureSuffix = ".sig";
    static constexpr size_t kFragmentSize = 1048576;

    // The status line and the download progress (0 to 1); either may be absent from the template.
    Ref<gh::Text> Text_Info;
    Ref<gh::Slider> Slider_Progress;

    template <class B>
    static void Reflect(B& t) {
        t.Field("Text_Info", &UICheckUpdate::Text_Info)
            .Field("Slider_Progress", &UICheckUpdate::Slider_Progress);
    }

    // Where the update server keeps the zip of a listed path, below its base address:
    // "StreamingAssets/" + the path with the extension of its last segment replaced by "zip" (".zip"
    // appended when it has none).
    static std::string ZipPath(const std::string& path);
    // The server address of a listed path: base + ZipPath(path), with "%", "?" and "#" percent-encoded
    // so that a path always names a file, never a query.
    static std::string ZipUrl(const std::string& base, const std::string& path);

    void Start() override;
    void OnDestroy() override;

private:
    // Step 1 (the start hook's body) and the local list's verdict.
    void CheckUpdate();
    void LoadLocalMd5Info();
    // First-run unpacking of Res.zip, as a routine of this view.
    void UnzipLocalClientRes();
    Routine _UnzipLocalClientRes();
    // The server list.
    void DownLoadServerMD5File();
    void OnDownLoadServerMD5File(HttpRequest& request, HttpResponse* response);
    // With an update key: the list's signature, checked before the list is read.
    void DownLoadServerMD5Signature(std::string key, std::string list);
    void OnDownLoadServerMD5Signature(HttpRequest& request, HttpResponse* response, const std::string& key,
                                      const std::string& list);
    // Box A for a list request that ended without a response.
    void ShowListFailure(const HttpRequest& request);
    void CheckFilesNeedUpdate(std::string serverText);
    // One file after the other.
    void CheckDownOneFile();
    void DownLoadOneFile();
    void OnDownLoadFileData(HttpRequest& request, HttpResponse* response);
    void OnDownloadProgress(HttpRequest& request, int64_t received, int64_t length);
    // Unzips the finished "tmp.zip", checks the file and rewrites the list.
    void InstallDownloadedFile();
    // The zip extraction of GameUtils::UnzipOneFile, of the entries `accept` takes.
    ZipExtractor::Result UnzipOneFile(std::unique_ptr<std::istream> input, const std::string& folder,
                                      std::function<bool(const std::string&)> accept);
    void CheckUpdateFinish();

    // Shows `text` and the retry box: `retryList` asks for the server list again, otherwise the same
    // file is downloaded again. Cancel quits.
    void ShowDownloadError(const std::string& text, bool retryList);
    void SetInfo(const std::string& text);
    void SetProgress(float value);

    // Update base address: "UpdateUrl" + "Android/".
    std::string m_updateUrl;
    // Download folder + "tmp.zip": the scratch file of the running download.
    std::string m_tmpFileDir;
    // Folder of the file being downloaded, ending in "/".
    std::string m_fileDirectoryDir;
    // Relative path of the file being downloaded.
    std::string m_fileDownloading;
    // The local list, the queue and the pending md5s (m_md5InfoDir, m_clientVer, m_localFiles,
    // m_filesNeedUpdate, m_UpdateFileMd5); none until the app's version has been read.
    std::unique_ptr<Md5FileList> m_md5Files;
    // The request in flight: the server list or one file.
    std::shared_ptr<HttpRequest> m_NowRequest;
};

}  // namespace gh

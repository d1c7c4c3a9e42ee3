/*
 * Runs the update as a chain of callbacks instead of one loop: each step starts the next one, and
 * a step that ends without doing so leaves the chain standing still. CheckUpdate creates
 * m_md5Files, which later steps dereference unchecked, so it has to come first. The local list
 * then leads either straight to the server list or through the unpacking routine. After the user
 * agrees, CheckDownOneFile, DownLoadOneFile, OnDownLoadFileData and InstallDownloadedFile go round
 * once per queued path until the queue is empty. m_NowRequest names the only request whose
 * callbacks count, and m_fileDownloading holds the current path across retries.
 */
#include "update/UICheckUpdate.h"

#include <cctype>
#include <exception>
#include <fstream>
#include <istream>
#include <streambuf>
#include <vector>

#include "assets/ResourceMgr.h"
#include "bind/LuaState.h"
#include "core/GameMgr.h"
#include "core/LuaManager.h"
#include "core/Yielders.h"
#include "engine/device/Application.h"
#include "engine/io/Errors.h"
#include "engine/io/FileUtil.h"
#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/UrlFetch.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/UIMessageBox.h"
#include "util/GameUtils.h"

namespace gh {

namespace {

constexpr const char* kRetryMessage = "下载出错,请确认你的网络环境再尝试下载";

// Reads a text in place: Res.zip is extracted straight from the fetched bytes, never copied.
class TextViewBuf : public std::streambuf {
public:
    // The buffer points into `text` and owns nothing, so the string must outlive it unchanged. The
    // const_cast only satisfies setg, which takes non-const pointers; no put area is set, so
    // nothing is written through it. Seeking is not overridden, so only reading forward works.
    explicit TextViewBuf(const std::string& text) {
        char* p = const_cast<char*>(text.data());
        setg(p, p, p + text.size());
    }
};

class TextViewStream : public std::istream {
public:
    // The base class is constructed before m_buf exists, so it starts with a null buffer. The
    // rdbuf call in the body attaches the real one and also clears the error state that the null
    // buffer set.
    explicit TextViewStream(const std::string& text) : std::istream(nullptr), m_buf(text) { rdbuf(&m_buf); }

private:
    TextViewBuf m_buf;
};

// "下载错误:{0} (Code:{1})".
std::string StatusError(const std::string& reason, int64_t code) {
    return "下载错误:" + reason + " (Code:" + std::to_string(code) + ")";
}

// Meant for a request that ended with neither a response nor an exception. A state other than
// ConnectionTimedOut reads as a plain time-out, so aborted requests must be filtered out before
// this is called.
std::string TimeoutText(const HttpRequest& request) {
    return request.state() == HttpRequestState::ConnectionTimedOut ? "connection timed out" : "timed out";
}

// Opens in append mode, so successive calls build up one file in arrival order and the caller must
// empty it before a new download. The stream is closed before the last test because buffered bytes
// may fail to reach the disk only then.
void AppendFile(const std::string& path, const std::vector<std::string>& fragments) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) throw IoError("cannot open " + path);
    for (const std::string& f : fragments) out.write(f.data(), static_cast<std::streamsize>(f.size()));
    out.close();
    if (!out) throw IoError("cannot write " + path);
}

}  // namespace

std::string UICheckUpdate::ZipUrl(const std::string& base, const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot counts only after the last slash. "lua/main.lua" has its slash at 3 and its dot at 8,
    // so the stem is "lua/main"; "a.b/icon" has its dot at 1 before the slash at 3, so the whole
    // path stays and becomes "a.b/icon.zip".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    std::string url = base + kFilesFolder;
    // Escapes character by character while building a new string, so a "%" that was just inserted
    // is not escaped again: "a#1.png" ends in "a%231.zip". The base address is left as given.
    for (char c : stem) {
        switch (c) {
            case '%':
                url += "%25";
                break;
            case '?':
                url += "%3F";
                break;
            case '#':
                url += "%23";
                break;
            default:
                url += c;
        }
    }
    return url + ".zip";
}

void UICheckUpdate::Start() {
    CheckUpdate();
}

void UICheckUpdate::OnDestroy() {
    // The resulting callback sees the Aborted state and returns without showing a box on a view
    // that is going away.
    if (m_NowRequest && !m_NowRequest->IsFinal()) m_NowRequest->Abort();
}

void UICheckUpdate::SetInfo(const std::string& text) {
    if (gh::Text* t = Text_Info.Get()) t->SetText(text);
}

void UICheckUpdate::SetProgress(float value) {
    if (gh::Slider* s = Slider_Progress.Get()) s->SetValue(value);
}

void UICheckUpdate::CheckUpdate() {
    const std::string folder = ResourceMgr::DataPath();
    try {
        // When the version text does not parse, m_md5Files stays unset, so the check must stop
        // here.
        m_md5Files = std::make_unique<Md5FileList>(Application::version(), folder);
    } catch (const FormatError& e) {
        Log::Error("UICheckUpdate: the app's version cannot be read: " + std::string(e.what()));
        return;
    }
    m_tmpFileDir = folder + kTmpFile;
    SetInfo("Check Update now.");
    SetProgress(0);
    LoadLocalMd5Info();
}

void UICheckUpdate::LoadLocalMd5Info() {
    std::optional<std::string> text;
    try {
        // On a read error `text` stays nullopt, which the verdict below treats like a missing
        // file.
        text = m_md5Files->ReadLocalMd5Txt();
    } catch (const IoError& e) {
        // Read like a missing list: the built-in content is unpacked again.
        Log::Warning("UICheckUpdate: the local md5 list cannot be read: " + std::string(e.what()));
    }
    bool current = false;
    try {
        int32_t listVersion = 0;
        // Besides giving the verdict, this call fills the local table that the server list is
        // compared with later. With the app at "1.23" (123), a list of "1.22" gives 122 and is
        // outdated, while "1.24" gives 124 and is kept.
        current = m_md5Files->IsLocalListCurrent(text, &listVersion);
        if (text && !text->empty())
            Log::Info("DownFile_Ver:" + std::to_string(listVersion) +
                      " APP_Ver:" + std::to_string(m_md5Files->m_clientVer));
    } catch (const FormatError& e) {
        Log::Error("UICheckUpdate: the local md5 list's version cannot be read: " + std::string(e.what()));
        return;
    }
    if (current) {
        DownLoadServerMD5File();
        return;
    }
    try {
        // The wipe has to finish before unpacking starts. It also removes the old md5 list, which
        // lies in the same folder.
        GameUtils::DeleteDirectory(ResourceMgr::DataPath());
    } catch (const IoError& e) {
        // Unpacking over a folder that could not be wiped would mix old and new content.
        Log::Error("UICheckUpdate: the download folder cannot be wiped: " + std::string(e.what()));
        return;
    }
    UnzipLocalClientRes();
}

void UICheckUpdate::UnzipLocalClientRes() {
    StartRoutine(_UnzipLocalClientRes());
}

Routine UICheckUpdate::_UnzipLocalClientRes() {
    SetInfo("首次加载需要解压资源(解压资源不消耗流量)");
    // Extraction runs synchronously further down, so the routine gives up the frame first to let
    // the notice appear.
    co_await Yielders::EndOfFrame();

    const std::string url = "file://" + Application::streamingAssetsPath() + kBuiltInZip;
    Log::Info(url);
    std::shared_ptr<UrlFetch> fetch = UrlFetch::Start(url);
    co_await fetch;

    // A failed fetch does not end the update: the error is logged and the server list is still
    // requested, where entries missing from the local table are queued for download.
    if (fetch->error().empty()) {
        bool unpacked = true;
        try {
            // The stream reads directly from the bytes held by `fetch`, so this routine must keep
            // that pointer until extraction has returned.
            UnzipOneFile(std::make_unique<TextViewStream>(fetch->bytes()), ResourceMgr::DataPath());
        } catch (const std::exception& e) {
            Log::Error("解压错误: " + std::string(e.what()));
            // The flag carries the outcome past the handler, so that the frame wait below is
            // shared by both outcomes; a co_await is not allowed inside a catch block.
            unpacked = false;
        }
        co_await Yielders::EndOfFrame();
        try {
            if (!unpacked) {
                // Part of the content is missing: a list from the damaged zip must not vouch for
                // it, so nothing counts as present and the next start unpacks again.
                GameUtils::FileDelete(m_md5Files->m_md5InfoDir);
            } else if (std::optional<std::string> list = m_md5Files->ReadLocalMd5Txt();
                       list && !list->empty()) {
                // The table in memory is filled from the list that was just unpacked, so built-in
                // files whose md5 matches the server's are not downloaded again. The version line
                // does not split into two fields and so adds no entry.
                m_md5Files->SetLocalMd5Info(Md5FileList::SplitLines(*list));
            }
        } catch (const IoError& e) {
            Log::Warning("UICheckUpdate: " + std::string(e.what()));
        }
    } else {
        Log::Info(fetch->error());
    }
    DownLoadServerMD5File();
}

void UICheckUpdate::UnzipOneFile(std::unique_ptr<std::istream> input, const std::string& folder) {
    GameUtils::UnzipOneFile(std::move(input), folder);
}

// Also the entry point for a retry, so the script runs again and UpdateUrl is read afresh on each
// attempt.
void UICheckUpdate::DownLoadServerMD5File() {
    LuaState* lua = LuaManager::Instance()->GetLuaState();
    if (!lua) {
        Log::Error("UICheckUpdate: no Lua state to run Net/HttpConfig.lua");
        return;
    }
    std::string updateUrl;
    try {
        lua->DoFile("Net/HttpConfig.lua");
        LuaValue value = lua->GetGlobal("UpdateUrl");
        if (value.IsString())
            updateUrl = value.AsString();
        else if (!value.IsNil())
            throw std::runtime_error("the global UpdateUrl of Net/HttpConfig.lua is not a text");
    } catch (const std::exception& e) {
        Log::Error("UICheckUpdate: " + std::string(e.what()));
        return;
    }
    // The two parts are joined as they stand, so UpdateUrl must bring its own trailing "/". A nil
    // global leaves only "Android/".
    m_updateUrl = updateUrl + "Android/";
    Log::Info(m_updateUrl);
    SetInfo("下载更新文件列表");

    // The reply can arrive after the view is gone, so the callback holds a Ref and tests Get()
    // instead of capturing `this`.
    Ref<UICheckUpdate> self(this);
    std::shared_ptr<HttpRequest> request;
    try {
        request = HttpRequest::Create(m_updateUrl + Md5FileList::kFileName, HttpMethod::Get,
                                      [self](HttpRequest& r, HttpResponse* response) {
                                          if (UICheckUpdate* view = self.Get())
                                              view->OnDownLoadServerMD5File(r, response);
                                      });
    } catch (const UriFormatError& e) {
        ShowDownloadError("下载错误:" + std::string(e.what()), true);
        return;
    }
    // Set before Send, because the callback ignores any request that is not m_NowRequest.
    m_NowRequest = request;
    request->Send();
}

void UICheckUpdate::OnDownLoadServerMD5File(HttpRequest& request, HttpResponse* response) {
    // Only the request in flight speaks; an aborted one ended by the destroy hook says nothing.
    if (&request != m_NowRequest.get() || request.state() == HttpRequestState::Aborted) return;
    if (response) {
        if (response->IsSuccess()) {
            CheckFilesNeedUpdate(response->data);
        } else if (response->statusCode == 404) {
            // A server without a list is a normal outcome: the game starts with the content at
            // hand and no retry box appears.
            Log::Info("Server not have md5info...");
            CheckUpdateFinish();
        } else {
            ShowDownloadError(StatusError(response->message, response->statusCode), true);
        }
        return;
    }
    // Without a response, an exception explains the failure; if there is none either, what remains
    // is a time-out. Only socket errors carry a code worth showing.
    if (const std::optional<HttpError>& e = request.exception()) {
        ShowDownloadError(
            e->IsSocketError() ? StatusError(e->message, e->socketError) : "下载错误:" + e->message, true);
        return;
    }
    ShowDownloadError("下载错误:" + TimeoutText(request), true);
}

void UICheckUpdate::CheckFilesNeedUpdate(std::string serverText) {
    const size_t count = m_md5Files->CheckFilesNeedUpdate(std::move(serverText));
    // Zero covers both a server list that matches and one older than the app; neither asks the
    // user anything.
    if (count == 0) {
        CheckUpdateFinish();
        return;
    }
    Ref<UICheckUpdate> self(this);
    try {
        UIMessageBox::Show(
            "当前有" + std::to_string(count) + "个文件需要更新,点击确定开始更新\n(取消将退出游戏)",
            UIMessageBox::OnBtnClick([self] {
                if (UICheckUpdate* view = self.Get()) view->CheckDownOneFile();
            }),
            UIMessageBox::OnBtnClick([] { Application::Quit(); }));
    } catch (const std::exception& e) {
        Log::Error("UICheckUpdate: cannot ask before updating: " + std::string(e.what()));
    }
}

void UICheckUpdate::CheckDownOneFile() {
    // The path leaves the queue here and lives on in m_fileDownloading. A retry therefore calls
    // DownLoadOneFile directly; coming through here again would skip the failed file.
    std::optional<std::string> path = m_md5Files->TakeNextFile();
    if (!path) {
        CheckUpdateFinish();
        return;
    }
    m_fileDownloading = std::move(*path);
    DownLoadOneFile();
}

void UICheckUpdate::DownLoadOneFile() {
    SetInfo("下载文件: " + m_fileDownloading);
    SetProgress(0);
    const std::string target = ResourceMgr::DataPath() + m_fileDownloading;
    // Keeps everything up to and including the last "/": a target ending in "lua/ui/main.lua"
    // gives a folder ending in "lua/ui/".
    m_fileDirectoryDir = target.substr(0, target.rfind('/') + 1);
    Log::Info(target);

    Ref<UICheckUpdate> self(this);
    std::shared_ptr<HttpRequest> request;
    try {
        GameUtils::CreateDirectory(m_fileDirectoryDir);
        // The old copy goes first, so a file found at this path after unpacking came from the new
        // zip. The scratch file is recreated empty because fragments are appended, and leftovers
        // of a broken attempt would corrupt the next zip.
        GameUtils::FileDelete(target);
        GameUtils::FileDelete(m_tmpFileDir);
        if (!FileUtil::WriteAll(m_tmpFileDir, "")) throw IoError("cannot create " + m_tmpFileDir);
        request = HttpRequest::Create(ZipUrl(m_updateUrl, m_fileDownloading), HttpMethod::Get,
                                      [self](HttpRequest& r, HttpResponse* response) {
                                          if (UICheckUpdate* view = self.Get())
                                              view->OnDownLoadFileData(r, response);
                                      });
    } catch (const std::exception& e) {
        ShowDownloadError("下载错误:" + std::string(e.what()), false);
        return;
    }
    // With streaming on, the completion callback runs repeatedly, handing over fragments of the
    // body as they arrive, so a large zip need not be held in memory whole.
    request->useStreaming = true;
    request->streamFragmentSize = kFragmentSize;
    request->disableCache = true;
    request->onDownloadProgress = [self](HttpRequest& r, int64_t received, int64_t length) {
        if (UICheckUpdate* view = self.Get()) view->OnDownloadProgress(r, received, length);
    };
    m_NowRequest = request;
    request->Send();
}

void UICheckUpdate::OnDownloadProgress(HttpRequest& request, int64_t received, int64_t length) {
    // Without an announced length there is no fraction to show.
    if (&request != m_NowRequest.get() || length <= 0) return;
    // Both operands are converted first, since integer division would give 0 until the end: 524288
    // of 2097152 bytes shows 0.25.
    SetProgress(static_cast<float>(received) / static_cast<float>(length));
}

// May run many times for one download. Each call appends what it received, and only the call that
// completes the body goes on to install it.
void UICheckUpdate::OnDownLoadFileData(HttpRequest& request, HttpResponse* response) {
    if (&request != m_NowRequest.get() || request.state() == HttpRequestState::Aborted) return;
    if (response) {
        if (!response->IsSuccess()) {
            ShowDownloadError(StatusError(response->message, response->statusCode), false);
            return;
        }
        try {
            // A reply that was not streamed carries its body whole.
            AppendFile(m_tmpFileDir, response->isStreamed ? response->GetStreamedFragments()
                                                          : std::vector<std::string>{response->data});
        } catch (const IoError& e) {
            // The rest of the stream has nowhere to go.
            m_NowRequest.reset();
            // m_NowRequest is already empty, so a callback caused by this abort fails the identity
            // test above and cannot open a second error box.
            request.Abort();
            ShowDownloadError("下载错误:" + std::string(e.what()), false);
            return;
        }
        // More fragments will follow, so m_NowRequest stays set and the scratch file is not
        // touched yet.
        if (response->isStreamed && !response->isStreamingFinished) return;
        InstallDownloadedFile();
        return;
    }
    if (const std::optional<HttpError>& e = request.exception()) {
        ShowDownloadError(
            e->IsSocketError() ? e->message + "(Code:" + std::to_string(e->socketError) + ")" : e->message,
            false);
        return;
    }
    ShowDownloadError("下载错误:" + TimeoutText(request), false);
}

void UICheckUpdate::InstallDownloadedFile() {
    // A reference to the member, not a copy: CheckDownOneFile at the end replaces its value, so
    // `path` must not be used after that call.
    const std::string& path = m_fileDownloading;
    const std::string target = ResourceMgr::DataPath() + path;
    try {
        std::unique_ptr<std::ifstream> zip = std::make_unique<std::ifstream>(m_tmpFileDir, std::ios::binary);
        if (!*zip) throw IoError("cannot open " + m_tmpFileDir);
        // Entries are unpacked relative to the file's own folder, so the zip for "lua/main.lua"
        // has to hold "main.lua" and not the full path.
        UnzipOneFile(std::move(zip), m_fileDirectoryDir);
    } catch (const std::exception& e) {
        Log::Error("解压错误: " + std::string(e.what()));
        ShowDownloadError("解压错误: " + std::string(e.what()), false);
        return;
    }
    try {
        GameUtils::FileDelete(m_tmpFileDir);
    } catch (const IoError& e) {
        // A leftover scratch file is only worth a warning, since the next download deletes it
        // before writing.
        Log::Warning("UICheckUpdate: " + std::string(e.what()));
    }

    // The file counts as installed only when it is the one the server list describes.
    auto pending = m_md5Files->m_UpdateFileMd5.find(path);
    const std::string expected = pending == m_md5Files->m_UpdateFileMd5.end() ? "" : pending->second;
    std::string actual;
    try {
        actual = GameUtils::MD5file(target);
    } catch (const IoError& e) {
        actual.clear();
        Log::Warning("UICheckUpdate: " + path + " is not in its zip: " + std::string(e.what()));
    }
    if (!TextCodec::EqualsIgnoreCase(actual, expected)) {
        if (!actual.empty())
            Log::Warning("UICheckUpdate: md5 of " + path + " is " + actual + ", the list says " + expected);
        try {
            // The rejected file is removed so that content differing from the server's list does
            // not stay in the download folder while the user decides about a retry.
            GameUtils::FileDelete(target);
        } catch (const IoError& e) {
            Log::Warning("UICheckUpdate: " + std::string(e.what()));
        }
        ShowDownloadError("文件校验失败: " + path, false);
        return;
    }
    m_md5Files->SaveLocalMd5File();
    CheckDownOneFile();
}

// The status line shows the specific reason, while the box shows the same general question each
// time. List failures pass true; file failures pass false and rely on m_fileDownloading still
// naming the failed path.
void UICheckUpdate::ShowDownloadError(const std::string& text, bool retryList) {
    SetInfo(text);
    Ref<UICheckUpdate> self(this);
    try {
        UIMessageBox::Show(kRetryMessage, UIMessageBox::OnBtnClick([self, retryList] {
                               UICheckUpdate* view = self.Get();
                               if (!view) return;
                               if (retryList)
                                   view->DownLoadServerMD5File();
                               else
                                   view->DownLoadOneFile();
                           }),
                           UIMessageBox::OnBtnClick([] { Application::Quit(); }));
    } catch (const std::exception& e) {
        Log::Error("UICheckUpdate: cannot offer a retry: " + std::string(e.what()));
    }
}

// Reached when the server has no list, when nothing was queued and when the queue has run empty.
// Closing comes last, after the game has been started, and nothing here touches the view
// afterwards.
void UICheckUpdate::CheckUpdateFinish() {
    SetInfo("Update Finish.");
    GameMgr::Instance()->StartGame(true);
    DoClose();
}

}  // namespace gh

#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/ZipExtractor.h"
#include "engine/math/Vector.h"
#include "engine/scene/SceneObject.h"

namespace gh {

class ByteBuffer;
class Camera;
class HttpRequest;
class HttpResponse;
class Image;
class MemoryStream;
class Text;
class Texture2D;
class Tween;
struct TypeInfo;

// The scripts' utility class: static members only, published to Lua as the one table `GameUtils`,
// every public member under its own name. The members come in sections, each implemented in its own
// source file; a section keeps its private helpers beside its public members.
//
// Failures that the scripts must see are thrown as standard exceptions with a message naming the
// member (the binding layer turns them into script errors):
//   std::out_of_range    an index past a table or a list (a character with no numeral, a missing part)
//   std::overflow_error  a number that does not fit its result type
//   std::invalid_argument a text that does not read as the number asked for, a null array
//
// Script texts are UTF-8; character arrays hold UTF-16 code units and are indexed by them. The display
// width of SubString and GetStringLength counts a character outside the Basic Multilingual Plane (most
// emoji) as one narrow character, and a cut never splits it.
class GameUtils {
public:
    GameUtils() = delete;

    // ---- Text and numbers (GameUtils.cpp) -----------------------------------------------------------

    // A digit string (commas ignored) in capital numerals with place units, ending with one space:
    // "10001" gives "壹万零壹 ". An empty text or one starting with '0' gives the empty text. Throws
    // std::out_of_range for a character outside '0'..':' or more than 16 digits.
    static std::string SwitchScoreString(std::string aString);

    // Decimal text with "," between groups of four digits from the right: 123456789 gives
    // "1,2345,6789", -12345 gives "-1,2345".
    static std::string ToMoneyString(int64_t score);

    // Keeps the digits of a text ("¥12,345元" gives "1,2345") and groups them as ToMoneyString does;
    // no digit gives the empty text. Throws std::overflow_error past the signed 64-bit range.
    static std::string ExceptMoneyString(std::string_view tempStr);

    // The text without ","; the result is also stored back into aString (an empty text is left as it
    // is). Scripts receive the result and the updated text.
    static std::string RemoveComma(std::string& aString);

    // The longest prefix narrower than `lenth` display units followed by "...", or the whole text when
    // its width stays below `lenth`. CJK ideographs (U+4E00..U+9FFF) are two units wide, every other
    // character one.
    static std::string SubString(std::string_view aString, int32_t lenth);

    // Display width of a text in the units of SubString.
    static int32_t GetStringLength(std::string_view aString);

    // True when any character is outside ASCII.
    static bool IsHasChineseWords(std::string_view aString);

    // A dotted address "a.b.c.d" as a + b·2^8 + c·2^16 + d·2^24 (parts after the fourth are ignored).
    // Fewer than four parts logs "!!!!!!" and throws std::out_of_range; a part that is not an integer
    // throws std::invalid_argument; a negative part or a result beyond 32 bits std::overflow_error.
    static uint32_t IPToUInt32(std::string_view address);

    // The characters as UTF-8, every unpaired surrogate replaced by U+FFFD. A null array logs an error
    // and gives "?".
    static std::string Char2String(const std::vector<char16_t>* chars);

    // The characters before the first NUL (all of them when there is none) as UTF-8; nullopt when that
    // leaves none. Throws std::invalid_argument for a null array.
    static std::optional<std::string> CharToString(const std::vector<char16_t>* value);

    // Index of the first NUL, or the length when there is none. Throws std::invalid_argument for a null
    // array.
    static int32_t GetCharEnd(const std::vector<char16_t>* value);

    // ---- Resident ID numbers (GameUtils.cpp) --------------------------------------------------------

    // Checks the form of a resident identity number: 18 characters with the MOD 11-2 check character
    // (x or X for ten), or the older 15 digits (a year of the 1900s, no check character). Region and
    // birth date must be real; nothing is looked up elsewhere.
    static bool CheckIDCard(std::string_view Id);

    // ---- Files, folders, zip archives and MD5 (GameUtilsFiles.cpp) ----------------------------------
    //
    // Paths are used as given, with "/" between folders; everything blocks until done. Failures that
    // reach the caller are gh::IoError (engine/io/Errors.h) with a message naming the member and the path.

    // Nothing for a null text; otherwise SaveFileBytes of its UTF-8 bytes (no byte-order mark).
    static void SaveFileText(const std::string& filepath, std::optional<std::string_view> data);
    // Nothing for null bytes; otherwise replaces the file (or creates it) with the bytes, atomically:
    // they go to a temporary file in the same folder that is then renamed over the name, so the name
    // never holds half a file. Creates no folder. Never throws: a failure is one error line in the log
    // and leaves the file as it was.
    static void SaveFileBytes(const std::string& filepath, const std::vector<uint8_t>* bytes);
    // Whether a file (not a folder) exists there.
    static bool FileExists(const std::string& filepath);
    // Deletes the file (a symbolic link itself, not its target) when there is one; a folder there fails.
    static void FileDelete(const std::string& filepath);
    // The whole file as UTF-8 text (a leading byte-order mark dropped, malformed bytes as U+FFFD), or
    // nullopt when nothing is there. A folder or an unreadable file fails.
    static std::optional<std::string> LoadFileText(const std::string& filepath);
    // The whole file, or nullopt when nothing is there. A folder or an unreadable file fails.
    static std::optional<std::vector<uint8_t>> LoadFileBytes(const std::string& filepath);
    // Creates the folder with any missing folders above it.
    static void CreateDirectory(const std::string& path);
    // Deletes the folder with everything inside it when it exists. Symbolic links inside are removed,
    // never followed; a link given as the path is removed itself. A file there fails.
    static void DeleteDirectory(const std::string& path);
    // 32 lower-case hexadecimal digits of the file's MD5 digest; the file is opened read-only. Any
    // failure is an IoError whose message is "md5file() fail, error:" followed by the reason.
    static std::string MD5file(const std::string& file);

    // Extracts the zip file at _inputFile with UnzipOneFile. A file that cannot be opened fails.
    static void UnzipFileByPath(const std::string& _inputFile, std::string _outputPath);
    // Extracts the zip archive held in `bytes` with UnzipOneFile. Null bytes fail.
    static void UnzipFileByBytes(const std::vector<uint8_t>* bytes, std::string _outputPath);
    // Extracts every entry of the zip archive read from the stream, in stored order, below
    // _outputPath (a backslash read as "/"; the folder is created) by the rules of ZipExtractor: no
    // entry writes outside the folder or through a link, and each file is replaced whole or not at all.
    // Nothing happens for a null stream or an empty output path. The stream is the extraction's from
    // here on and is closed when it ends.
    //
    // A file entry that cannot be written (or whose data is damaged) logs "解压错误: " with the failure
    // and extraction goes on with the next entry. A header that cannot be read (a damaged or cut
    // archive), a folder that cannot be created or data that is no zip archive fail with IoError; the
    // entries extracted before stay. The result counts the entries (host callers tell a clean
    // extraction from one with failed entries; scripts get nothing).
    // `accept`, when set, limits the extraction to the entries it takes (ZipExtractor::Options).
    static ZipExtractor::Result UnzipOneFile(std::unique_ptr<std::istream> _inputStream,
                                             std::string _outputPath,
                                             std::function<bool(const std::string&)> accept = {});
    // The same for the scripts' byte stream: reads from its position on, and closes it at the end.
    static void UnzipOneFile(MemoryStream* _inputStream, std::string _outputPath);

    // ---- Remote images (GameUtilsImages.cpp) -----------------------------------------------------------

    // Shows the image at `url` in `image` through the remote-image loader
    // (AsyncImageDownload::SetAsyncImage): from memory, the image cache or a download.
    static void DownloadImage(const std::string& url, Image* image);

    // ---- Transforms, layers and layout (GameUtilsTransform.cpp) --------------------------------------
    //
    // Members fail with std::invalid_argument naming themselves for a null or destroyed object and for
    // an object without the part they need (a rect transform, a character controller). Angles are in
    // degrees. Get members give x, y and z through their output parameters.

    // A copy of forCopy (its hooks run at the scene root), then put under `parent` keeping its local
    // values when a parent is given; the copy's local scale becomes (1, 1, 1).
    static SceneObject* CopyUITemplate(SceneObject* forCopy, Transform* parent);
    // The same with the parent object's transform; the parent must be given.
    static SceneObject* CopyUITemplate(SceneObject* forCopy, SceneObject* parent);
    // The screen point of worldPoint through `c`, as a local point of `rect` seen through the window
    // manager's UI camera; the point is returned whether or not the conversion hits the rectangle.
    static Vector2 World2UILocalPosition(Camera* c, RectTransform* rect, Vector3 worldPoint);
    // The component of type `t` on go; when go has none, a newly added one. A type that cannot be added
    // fails.
    static Component* GetComponent(const TypeInfo& t, SceneObject* go);
    // SetLayer with the index the engine's layer table gives the name; an unknown name fails
    // (std::out_of_range).
    static void SetLayer(SceneObject* go, const std::string& layerName, bool includeChild = true);
    // Sets go's layer and, with includeChild, that of every object below it (depth first, children in
    // order). An index outside 0..31 fails (std::out_of_range) and changes nothing.
    static void SetLayer(SceneObject* go, int32_t layerIndex, bool includeChild = true);
    // Adds one more character controller: centre (0, 0.7, 0), radius 0.3, height 1.2.
    static void AddChararcterController(Transform* go);
    // Moves go through its character controller (with its collision handling).
    static void Move(Transform* go, float x, float y, float z);

    // World position.
    static void GetPosition(SceneObject* go, float& x, float& y, float& z);
    static void GetPosition(Transform* trans, float& x, float& y, float& z);
    static void SetPosition(SceneObject* go, float x, float y, float z);
    static void SetPosition(Transform* trans, float x, float y, float z);
    static void SetPosition(Transform* trans, Vector3 position);
    // Local position.
    static void GetLocalPosition(SceneObject* go, float& x, float& y, float& z);
    static void GetLocalPosition(Transform* trans, float& x, float& y, float& z);
    static void SetLocalPosition(SceneObject* go, float x, float y, float z);
    static void SetLocalPosition(Transform* trans, float x, float y, float z);
    // Local scale.
    static void GetLocalScale(SceneObject* go, float& x, float& y, float& z);
    static void GetLocalScale(Transform* trans, float& x, float& y, float& z);
    static void SetLocalScale(SceneObject* go, float x, float y, float z);
    static void SetLocalScale(Transform* trans, float x, float y, float z);
    // Local Euler angles.
    static void GetEulerAngle(SceneObject* go, float& x, float& y, float& z);
    static void GetEulerAngle(Transform* trans, float& x, float& y, float& z);
    static void SetEulerAngle(SceneObject* go, float x, float y, float z);
    static void SetEulerAngle(Transform* trans, float x, float y, float z);
    static void SetRotation(Transform* go, float x, float y, float z);
    // Anchored position of the object's rect transform (a plain transform fails).
    static void SetAnchoredPosition(SceneObject* go, float x, float y);
    static void SetAnchoredPosition(Transform* trans, float x, float y);
    static void SetAnchoredPosition3D(SceneObject* go, float x, float y, float z);
    static void SetAnchoredPosition3D(Transform* trans, float x, float y, float z);
    // Turns the transform so that its up axis points along `delta`.
    static void SetTransformUp(Transform* trans, Vector3 delta);
    // Turns to face (x, own world height, z): about the vertical axis only.
    static void LookAt(SceneObject* go, float x, float z);
    static void LookAt(Transform* trans, float x, float z);
    // Turns to face the world point (x, y, z).
    static void LookAt(SceneObject* go, float x, float y, float z);
    static void LookAt(Transform* trans, float x, float y, float z);

    // ---- Bits, screen capture, tweens on texts and factories (GameUtilsMisc.cpp) -----------------------

    // Whether bit (byteIndex mod 32) of `from` is set, counting from the least significant (a negative
    // index counts back from bit 31).
    static bool GetBitValue(int32_t from, int32_t byteIndex);
    // `value` with bit `index` set or cleared. An index above 31 fails (std::out_of_range naming
    // "index").
    static int32_t SetBitValue(int32_t value, uint16_t index, bool bitValue);
    // The screen's rectangle (x, y, w, h), in pixels from the bottom-left corner, read back into a new
    // RGB texture (no alpha); the sizes are truncated to whole pixels and the rectangle is clipped to the
    // screen, so the texture has the size of what lies on it. A rectangle with nothing on the screen
    // gives no texture: std::invalid_argument.
    static Texture2D* CaptureScreen(float x, float y, float w, float h);
    // CaptureScreen, encoded as JPEG and written with SaveFileBytes (a failed write is logged). The
    // rotating form turns the picture a quarter clockwise first (RotateTexture).
    static void CaptureScreenAndSave(float x, float y, float w, float h, const std::string& mFilePath);
    static void CaptureScreenAndRotateSave(float x, float y, float w, float h, const std::string& mFilePath);
    // A new RGBA texture of the picture turned a quarter clockwise as seen on screen: the source pixel
    // (x, y) lands on (y, W - 1 - x), so the top edge becomes the right edge. A null texture fails.
    static Texture2D* RotateTexture(const Texture2D* texture);
    // Counts the whole number shown by `target` from `from` to `to` over `duration` seconds (default
    // ease): each step writes the decimal text; the tween's target is the text. A missing text fails.
    static Tween* DoNumber(Text* target, int32_t from, int32_t to, float duration);
    // Tweens the text's colour to (r, g, b) with alpha 1. A missing text fails.
    static Tween* DoTxtColor(Text* target, float r, float g, float b, float duration);
    // Whether a UI ray cast at the pointer's position hits any UI element.
    static bool IsInputTouchOverUI();
    // An HTTP request for `url`, not sent, whose end calls `finishCall` (request, response or null). A
    // URL the client does not take fails (UriFormatError).
    static std::shared_ptr<HttpRequest> NewHttpRequest(
        const std::string& url, std::function<void(HttpRequest&, HttpResponse*)> finishCall);
    // A number of the engine's random generator between min and max.
    static float Random(float min, float max);
    // A new empty, growable byte buffer, or one over the given bytes (null bytes fail).
    static std::shared_ptr<ByteBuffer> NewByteBuffer();
    static std::shared_ptr<ByteBuffer> NewByteBuffer(std::shared_ptr<std::vector<uint8_t>> bytes);
    // A new random GUID: 36 lower-case characters.
    static std::string NewGuid();
    // Writes "!!!!!" to the log and does nothing else.
    static void DelayShow(SceneObject* go, float delay);

    // ---- Device, channel, network and host (platform/GameUtilsDevice.cpp) ------------------------------
    //
    // Members named after an activity method call it on the app's Android activity (platform/AndroidClass.h)
    // and hand its answer back unchanged; a null text passes (and comes back) as Java's null. A failing
    // Java call throws JavaException.

    // The constant 2.
    static uint8_t GetLogonType();
    // Activity "GetChannelInfo"; logs "ChannelInfo：" followed by the answer.
    static std::optional<std::string> GetChannelInfo();
    // Does nothing: the advertising id reaches the game manager through its own callback.
    static void GetOAID();
    // "WIFI" through a local-area network, "4G" through the carrier's data network, "UnKnow" without one.
    static std::string GetNetType();
    // Activity "GetOperators": the mobile carrier.
    static std::optional<std::string> GetOperators();
    // The operating system's description; logs "系统版本: " followed by it.
    static std::string GetOsVersion();
    // The device model; logs "设备型号: " followed by it.
    static std::string GetPhoneModel();
    // The last IPv4 or IPv6 address of this device's host name, its first four bytes (network order)
    // read as a little-endian number: a.b.c.d gives a + b·2^8 + c·2^16 + d·2^24. Throws DnsError when the
    // name cannot be looked up and std::runtime_error when it has no IPv4 or IPv6 address.
    static uint32_t GetIP();
    // The constant 3.
    static uint8_t GetValidateFlags();
    // The app package's version text.
    static std::string GetAppVersion();
    // GetMD5String(GetIMEI()).
    static std::string GetMachineID();
    // The game manager's stored device id ("00000000" until the activity reports an advertising id).
    static std::string GetIMEI();
    // Always the empty text.
    static std::string GetIDFA();
    // Activity "RequestPermission" (permission, warn, requestCode); its answer unchanged. The player's
    // decision arrives later as the callback "OnRequestPermissionsResult".
    static int32_t RequestPermission(const std::optional<std::string>& permission,
                                     const std::optional<std::string>& warn, int32_t requestCode);
    // 32 lower-case hexadecimal digits of the MD5 digest of the text encoded as ASCII: one byte per UTF-16
    // code unit, "?" for every unit above 127 (and for every byte of malformed UTF-8).
    static std::string GetMD5String(std::string_view strText);
    // Activity "CopyTextToClipboard".
    static void CopyTextToClipboard(const std::optional<std::string>& strText);
    // Activity "GetTextFromClipboard".
    static std::optional<std::string> GetTextFromClipboard();
    // Activity "LoadInnerApp" (GoToApp and GoToALiWebApp), "AliPay" (GoToALiApp, the same activity
    // method as GamePaySDK::AliPay), "LoadWebApp" (GoToWebApp), each with appUrl.
    static void GoToApp(const std::optional<std::string>& appUrl);
    static void GoToALiWebApp(const std::optional<std::string>& appUrl);
    static void GoToALiApp(const std::optional<std::string>& appUrl);
    static void GoToWebApp(const std::optional<std::string>& appUrl);
    // Automatic rotation between the two landscape orientations; both portrait orientations forbidden.
    static void SetScreenAutoRotation();

    // ---- Widgets (GameUtilsRadar.cpp) --------------------------------------------------------------------

    // Writes p1 ... p5 into the value holder of go's RadarChart and redraws its value polygon. Throws
    // std::invalid_argument for a null or destroyed object or one without a radar chart, and
    // std::runtime_error for a chart without a value polygon.
    static void SetRadar(SceneObject* go, float p1, float p2, float p3, float p4, float p5);

    // ---- Components (header only) --------------------------------------------------------------------

    // The object's T component; when it has none, a newly added one. Null for a null or destroyed object.
    template <class T>
    static T* GetComponent(SceneObject* go) {
        if (!Object::IsLive(go)) return nullptr;
        if (T* c = go->GetComponent<T>()) return c;
        return go->AddComponent<T>();
    }

private:
    static bool CheckIDCard18(std::string_view Id);
    static bool CheckIDCard15(std::string_view Id);
    // Truncating quotient a / b with the remainder in `result`; throws on division by zero.
    static int32_t DivRem(int32_t a, int32_t b, int32_t& result);
};

}  // namespace gh

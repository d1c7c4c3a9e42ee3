// Bits, screen capture, tweens on texts and factories of GameUtils.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/device/Screen.h"
#include "engine/io/Guid.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/CanvasRasterizer.h"
#include "engine/render/Texture2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "net/ByteBuffer.h"
#include "util/GameUtils.h"

namespace gh {

namespace {

// A coordinate of a capture rectangle as a whole pixel, clamped to a range any screen fits in.
int64_t Pixel(double v) {
    // The limit of 1073741824 keeps the conversion to an integer in range, and the sum of a corner
    // and a size cannot overflow int64_t. A width of 5e12 simply becomes the limit.
    constexpr double kFar = 1 << 30;
    return static_cast<int64_t>(std::clamp(v, -kFar, kFar));
}

// JPEG at the encoder's default quality; the picture is not needed afterwards.
void Save(Texture2D* picture, const std::string& path) {
    // Takes over the picture: it is encoded first, since DestroyImmediate ends its use, and the
    // caller must not touch it afterwards. A failed write is only logged by SaveFileBytes.
    std::string jpeg = picture->EncodeToJPG();
    Object::DestroyImmediate(picture);
    std::vector<uint8_t> bytes(jpeg.begin(), jpeg.end());
    GameUtils::SaveFileBytes(path, &bytes);
}

}  // namespace

bool GameUtils::GetBitValue(int32_t from, int32_t byteIndex) {
    // The index wraps around in both directions. % keeps the sign in C++, so 32 is added before
    // the second %: 33 gives bit 1, and -1 gives -1 + 32 = 31.
    const int bit = ((byteIndex % 32) + 32) % 32;
    return (static_cast<uint32_t>(from) >> bit & 1u) != 0;
}

// Returns the changed number and leaves the argument alone. Unlike GetBitValue it does not wrap:
// an index above 31 throws, as such a shift would be undefined. With value 5, setting bit 1 gives
// 5 | 2 = 7, and clearing bit 0 gives 4.
int32_t GameUtils::SetBitValue(int32_t value, uint16_t index, bool bitValue) {
    if (index > 31)
        throw std::out_of_range("GameUtils.SetBitValue: index is out of range 0 .. 31 (parameter 'index')");
    const uint32_t mask = 1u << index;
    // The work is done unsigned so that bit 31, the sign bit, can be handled like the others:
    // setting it in 0 gives -2147483648.
    const uint32_t v = static_cast<uint32_t>(value);
    return static_cast<int32_t>(bitValue ? v | mask : v & ~mask);
}

Texture2D* GameUtils::CaptureScreen(float x, float y, float w, float h) {
    // Whole pixels: the corner rounded down, the sizes truncated; then only what lies on the screen.
    const int64_t x0 = Pixel(std::floor(x)), y0 = Pixel(std::floor(y));
    const int64_t x1 = x0 + Pixel(std::trunc(w)), y1 = y0 + Pixel(std::trunc(h));
    const int64_t cx0 = std::max<int64_t>(x0, 0), cy0 = std::max<int64_t>(y0, 0);
    const int64_t cx1 = std::min<int64_t>(x1, Screen::width()), cy1 = std::min<int64_t>(y1, Screen::height());
    // The right and top ends are exclusive, so equal ends mean no pixel. Zero or negative sizes
    // and rectangles beside the screen throw here, before a texture is created.
    if (std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h) || cx1 <= cx0 || cy1 <= cy0)
        throw std::invalid_argument("GameUtils.CaptureScreen: the rectangle has no pixel on the " +
                                    std::to_string(Screen::width()) + " x " +
                                    std::to_string(Screen::height()) + " screen");
    const int width = static_cast<int>(cx1 - cx0), height = static_cast<int>(cy1 - cy0);
    auto* texture = new Texture2D(width, height, TextureFormat::RGB24);
    texture->SetName("ScreenCapture");
    CanvasRasterizer::ReadScreen(*texture, static_cast<int>(cx0), static_cast<int>(cy0), width, height);
    // The new texture passes to the caller; both save methods below destroy it after use.
    return texture;
}

void GameUtils::CaptureScreenAndSave(float x, float y, float w, float h, const std::string& mFilePath) {
    Save(CaptureScreen(x, y, w, h), mFilePath);
}

void GameUtils::CaptureScreenAndRotateSave(float x, float y, float w, float h, const std::string& mFilePath) {
    Texture2D* capture = CaptureScreen(x, y, w, h);
    Texture2D* rotated = RotateTexture(capture);
    // RotateTexture builds a second texture and keeps its source, so the capture is destroyed here
    // and the rotated one in Save.
    Object::DestroyImmediate(capture);
    Save(rotated, mFilePath);
}

// Turns the picture a quarter clockwise into a new texture and leaves the source unchanged. In a
// picture 3 wide and 2 high, the top right pixel (2, 1) at index 5 goes to row 0, column 1, index
// 1 of the result: its bottom right.
Texture2D* GameUtils::RotateTexture(const Texture2D* texture) {
    if (!Object::IsLive(texture)) throw std::invalid_argument("GameUtils.RotateTexture: the texture is nil");
    const int w = texture->width(), h = texture->height();
    // Width and height change places.
    auto* out = new Texture2D(h, w, TextureFormat::RGBA32);
    const std::vector<Color32>& src = texture->pixels();
    std::vector<Color32> dst(src.size());
    // Rows from the bottom: source (x, y) goes to column y, row w - 1 - x of the h-wide result.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dst[static_cast<size_t>(w - 1 - x) * h + y] = src[static_cast<size_t>(y) * w + x];
    out->SetPixels32(std::move(dst));
    return out;
}

Tween* GameUtils::DoNumber(Text* target, int32_t from, int32_t to, float duration) {
    if (!Object::IsLive(target)) throw std::invalid_argument("GameUtils.DoNumber: the text is nil");
    // The getter and the setter share this number, which lives as long as either of them does. The
    // tween thus counts from its own value and never parses the shown text.
    auto value = std::make_shared<int32_t>(from);
    Ref<Text> text(target);
    Tween* tween = Tweens::To<int32_t>([value] { return *value; },
                                       [value, text](int32_t v) {
                                           *value = v;
                                           // The text may be destroyed while the tween still runs,
                                           // so it is looked up anew at each step; without it only
                                           // the number goes on.
                                           if (Text* t = text.Get()) t->SetText(std::to_string(v));
                                       },
                                       to, duration);
    return tween->SetTarget(target);
}

Tween* GameUtils::DoTxtColor(Text* target, float r, float g, float b, float duration) {
    if (!Object::IsLive(target)) throw std::invalid_argument("GameUtils.DoTxtColor: the text is nil");
    // The target colour is fully opaque, whatever alpha the text has at the start.
    return Tweens::ColorTo(target, Color(r, g, b, 1), duration);
}

bool GameUtils::IsInputTouchOverUI() {
    std::vector<RaycastResult> hits;
    EventSystem::current().RaycastAll(Input::mousePosition(), hits);
    // One hit of any kind at the pointer position is enough.
    return !hits.empty();
}

std::shared_ptr<HttpRequest> GameUtils::NewHttpRequest(
    const std::string& url, std::function<void(HttpRequest&, HttpResponse*)> finishCall) {
    return HttpRequest::Create(url, HttpMethod::Get, std::move(finishCall));
}

float GameUtils::Random(float min, float max) {
    // The qualification is needed: inside this method plain Random names GameUtils::Random itself,
    // not the engine's class.
    return gh::Random::Range(min, max);
}

std::shared_ptr<ByteBuffer> GameUtils::NewByteBuffer() {
    return std::make_shared<ByteBuffer>();
}

std::shared_ptr<ByteBuffer> GameUtils::NewByteBuffer(std::shared_ptr<std::vector<uint8_t>> bytes) {
    // Only a null pointer is refused; an empty vector is accepted. For a buffer without given
    // bytes there is the overload above.
    if (!bytes) throw std::invalid_argument("GameUtils.NewByteBuffer: the bytes are nil");
    return std::make_shared<ByteBuffer>(std::move(bytes));
}

std::string GameUtils::NewGuid() {
    return Guid::NewGuid();
}

void GameUtils::DelayShow(SceneObject* go, float delay) {
    Log::Info("!!!!!");
}

}  // namespace gh

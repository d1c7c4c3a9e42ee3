// Remote images of GameUtils.
#include "assets/AsyncImageDownload.h"
#include "util/GameUtils.h"

namespace gh {

void GameUtils::DownloadImage(const std::string& url, Image* image) {
    AsyncImageDownload::Instance()->SetAsyncImage(url, image);
}

}  // namespace gh

#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform {

// One picture of a photo browser: by address, or a picture already at hand.
struct BrowserPhoto {
    std::string url;
    Image image;
};

// The full-screen photo browser: one page per photo, swiped between, the page number at the
// bottom ("2 / 5"), a save button that keeps the shown picture in the photo album and confirms
// with a 0.7 s toast, and a tap anywhere that closes it. Pictures by address are downloaded when
// their page is first shown, through the loader (the app hands in its image cache; by default the
// Process's HttpClient, https or loopback only). A downloaded picture is decoded no larger than
// twice its page and held decoded only while its page or a neighbour shows; the save button saves
// the bytes as they came.
//
//   auto browser = std::make_shared<PhotoBrowser>();
//   browser->setPhotos(photos);                 // none: an empty page that a tap closes
//   browser->setCurrentPhotoIndex(0);
//   browser->show();                            // over the key window
class PhotoBrowser : public ViewController, public ScrollViewDelegate {
public:
    using Bytes = std::string;
    using Loader = std::function<void(const std::string& url, std::function<void(std::optional<Bytes>)> done)>;
    static constexpr double kToastSeconds = 0.7;
    static constexpr const char* kSaved = "保存成功";
    static constexpr const char* kNotSaved = "保存失败";

    PhotoBrowser();

    const std::vector<BrowserPhoto>& photos() const { return photos_; }
    void setPhotos(std::vector<BrowserPhoto> photos);
    std::size_t currentPhotoIndex() const { return current_; }
    // Moves to that page (clamped to the photos there are).
    void setCurrentPhotoIndex(std::size_t index);
    void setLoader(Loader loader) { loader_ = std::move(loader); }

    // Shows the browser over the key window, which keeps it until it is closed.
    void show();
    void close();
    bool isShowing() const { return showing_; }
    // Saves the picture of the current page in the photo album; false when it has none yet.
    bool saveCurrentPhoto();

    std::shared_ptr<ScrollView> pagingView() const { return pages_; }
    std::shared_ptr<Label> pageLabel() const { return pageLabel_; }
    std::shared_ptr<Button> saveButton() const { return saveButton_; }
    // The picture view of a page.
    std::shared_ptr<ImageView> photoView(std::size_t index) const;

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidScroll(const std::shared_ptr<ScrollView>& scrollView) override;

private:
    void buildPages();
    void layoutPages();
    void loadPhoto(std::size_t index);
    void showPhoto(std::size_t index, const Image& image);
    void keepDecodedNear(std::size_t index);
    Image decodeForPage(const Bytes& bytes) const;
    void updatePageLabel();
    void snapToPage();
    void toast(bool saved);

    std::vector<BrowserPhoto> photos_;
    std::vector<bool> requested_;
    std::vector<std::optional<Bytes>> saved_;  // the bytes as downloaded, kept as they came
    std::size_t current_ = 0;
    Loader loader_;
    std::shared_ptr<ScrollView> pages_;
    std::vector<std::shared_ptr<ImageView>> photoViews_;
    std::shared_ptr<Label> pageLabel_;
    std::shared_ptr<Button> saveButton_;
    bool showing_ = false;
    double dragStartX_ = 0;
};

}  // namespace platform

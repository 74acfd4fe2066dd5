/*
 * Shows a list of photos as horizontal pages in a paging scroll view, with a page label and a save
 * button on a bottom bar. photos_, requested_ and saved_ are indexed by page. Scrolling updates
 * current_ and calls loadPhoto, which frees far pages and starts downloads through loader_; their
 * answers decode onto their page. snapToPage limits each drag to one page, saveCurrentPhoto writes
 * to PhotoAlbum and shows a toast, and show and close attach the view to the key window.
 */
#include "platform/kit/PhotoBrowser.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/AddressRule.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"
#include "platform/kit/PhotoAlbum.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

constexpr double kBarHeight = 44;
// Key under which the key window holds the browser while it shows.
constexpr const char* kWindowKey = "PhotoBrowser";
// How far a page must be dragged, as a share of its width, to turn to the next one.
constexpr double kTurnShare = 0.2;

// Page `page` is the one shown or a neighbour of it: its photo is kept decoded.
bool isNear(std::size_t page, std::size_t shown) { return page + 1 >= shown && page <= shown + 1; }

// The Process's HttpClient, answered on the main loop.
void download(const std::string& url, std::function<void(std::optional<std::string>)> done) {
    auto client = HttpClient::current();
    // With no client or a refused address, the answer is none right away, through the same
    // callback.
    if (!client || !AddressRule::isPermitted(url)) return done(std::nullopt);
    HttpRequest request = HttpRequest::get(url);
    request.maxBodyBytes = HttpRequest::kMaxPictureBytes;
    bool started = client->start(std::move(request), [done](const HttpResult& result) {
        // Only a successful status with a non-empty body counts as a picture.
        if (result.answered() && result.statusIsSuccess() && !result.body.empty()) done(result.body);
        else done(std::nullopt);
    });
    if (!started) done(std::nullopt);
}

}  // namespace

// Until setLoader is called, pictures come through download.
PhotoBrowser::PhotoBrowser() : loader_(&download) {}

void PhotoBrowser::setPhotos(std::vector<BrowserPhoto> photos) {
    photos_ = std::move(photos);
    // Both start cleared, with one entry per photo.
    requested_.assign(photos_.size(), false);
    saved_.assign(photos_.size(), std::nullopt);
    current_ = 0;
    if (isViewLoaded()) buildPages();
}

void PhotoBrowser::setCurrentPhotoIndex(std::size_t index) {
    // Five photos and index 9 give 4; no photos give 0.
    current_ = photos_.empty() ? 0 : std::min(index, photos_.size() - 1);
    if (!isViewLoaded()) return;
    pages_->setContentOffset({current_ * pages_->bounds().width(), 0});
    updatePageLabel();
    loadPhoto(current_);
}

void PhotoBrowser::loadView() {
    // Without a key window the root gets a 320 × 568 frame; show later sizes it to the window.
    auto root = std::make_shared<View>(Application::sharedApplication()->keyWindow()
                                           ? Application::sharedApplication()->keyWindow()->bounds()
                                           : Rect{0, 0, 320, 568});
    root->setBackgroundColor(Color::black());
    pages_ = std::make_shared<ScrollView>(root->bounds());
    pages_->setPagingEnabled(true);
    pages_->setShowsHorizontalScrollIndicator(false);
    pages_->setShowsVerticalScrollIndicator(false);
    pages_->setBackgroundColor(Color::black());
    pages_->setScrollDelegate(weakSelf<PhotoBrowser>());
    // The closures hold the browser weakly, so the views they are attached to do not keep it
    // alive.
    std::weak_ptr<PhotoBrowser> weak = self<PhotoBrowser>();
    pages_->addScrollObserver([weak](ScrollView& view, ScrollView::ScrollEvent event) {
        auto self = weak.lock();
        if (!self) return;
        // The offset at drag start is what snapToPage measures the drag from.
        if (event == ScrollView::ScrollEvent::WillBeginDragging) self->dragStartX_ = view.contentOffset().x;
        if (event == ScrollView::ScrollEvent::DidEndDragging) self->snapToPage();
    });
    root->addSubview(pages_);

    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addAction([weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->close();
    });
    pages_->addGestureRecognizer(tap);

    pageLabel_ = std::make_shared<Label>();
    pageLabel_->setTextColor(Color::white());
    pageLabel_->setFont(Font::systemFont(16));
    pageLabel_->setTextAlignment(TextAlignment::Center);
    root->addSubview(pageLabel_);

    saveButton_ = std::make_shared<Button>();
    saveButton_->setTitle("保存", ControlStateNormal);
    saveButton_->setTitleColor(Color::white(), ControlStateNormal);
    saveButton_->layer().setBorderWidth(1);
    saveButton_->layer().setBorderColor(Color::white());
    saveButton_->layer().setCornerRadius(4);
    saveButton_->addAction(this, "save", [weak](const std::shared_ptr<Control>&) {
        if (auto self = weak.lock()) self->saveCurrentPhoto();
    }, ControlEventTouchUpInside);
    root->addSubview(saveButton_);
    setView(root);
    // buildPages uses pages_, pageLabel_ and saveButton_, so it runs after all of them exist.
    buildPages();
}

void PhotoBrowser::buildPages() {
    // Old page views are removed first, so a rebuild after setPhotos leaves no stale pages.
    for (auto& v : photoViews_) v->removeFromSuperview();
    photoViews_.clear();
    for (const auto& photo : photos_) {
        auto view = std::make_shared<ImageView>();
        view->setContentMode(ContentMode::ScaleAspectFit);
        view->setImage(photo.image);
        pages_->addSubview(view);
        photoViews_.push_back(view);
    }
    saveButton_->setHidden(photos_.empty());
    layoutPages();
    // Re-clamps current_ to the new list, scrolls to it and starts its load.
    setCurrentPhotoIndex(current_);
}

void PhotoBrowser::viewDidLayoutSubviews() { layoutPages(); }

void PhotoBrowser::layoutPages() {
    Rect bounds = view()->bounds();
    pages_->setFrame(bounds);
    double w = bounds.width(), h = bounds.height();
    // Page i sits at x = i × w: with w 320 and three photos the content is 960 wide. An empty list
    // still gets one page width.
    for (std::size_t i = 0; i < photoViews_.size(); ++i) photoViews_[i]->setFrame({i * w, 0, w, h});
    pages_->setContentSize({std::max<double>(1, photoViews_.size()) * w, h});
    pageLabel_->setFrame({0, h - kBarHeight, w, kBarHeight});
    // The button keeps 14 points from the right edge and sits 7 points into the 44-point bar.
    saveButton_->setFrame({w - 70, h - kBarHeight + 7, 56, 30});
}

std::shared_ptr<ImageView> PhotoBrowser::photoView(std::size_t index) const {
    return index < photoViews_.size() ? photoViews_[index] : nullptr;
}

void PhotoBrowser::loadPhoto(std::size_t index) {
    // Far pages are freed first, even when index is out of range or its picture is already there.
    keepDecodedNear(index);
    if (index >= photos_.size() || !photos_[index].image.isEmpty()) return;
    // Bytes already downloaded are decoded again without a new request.
    if (saved_[index]) return showPhoto(index, decodeForPage(*saved_[index]));  // decoded again on return
    // requested_ stays set after a failed answer, so each address is asked for once per setPhotos.
    if (requested_[index]) return;
    requested_[index] = true;
    std::weak_ptr<PhotoBrowser> weak = self<PhotoBrowser>();
    loader_(photos_[index].url, [weak, index](std::optional<Bytes> bytes) {
        auto self = weak.lock();
        if (!self || index >= self->photos_.size() || !bytes) return;
        Image image = self->decodeForPage(*bytes);
        // Undecodable bytes are dropped and never stored in saved_.
        if (image.isEmpty()) return;
        self->saved_[index] = std::move(*bytes);
        // A late answer for a page swiped far away is kept as bytes only.
        if (isNear(index, self->current_)) self->showPhoto(index, image);
    });
}

void PhotoBrowser::showPhoto(std::size_t index, const Image& image) {
    if (image.isEmpty()) return;
    // The model image is set too, so saveCurrentPhoto and loadPhoto see the page as filled.
    photos_[index].image = image;
    if (auto v = photoView(index)) v->setImage(image);
}

// A downloaded picture is decoded for the page it shows on (twice its size in points at most) and
// kept decoded only on that page and its neighbours; its bytes stay, for saving and for coming back.
void PhotoBrowser::keepDecodedNear(std::size_t index) {
    for (std::size_t i = 0; i < photos_.size(); ++i) {
        // Only pages with downloaded bytes are cleared, since only they can be decoded again;
        // pictures handed in with setPhotos stay. With page 5 shown, pages 4, 5 and 6 stay
        // decoded.
        if (isNear(i, index) || !saved_[i]) continue;
        photos_[i].image = {};
        if (auto v = photoView(i)) v->setImage({});
    }
}

Image PhotoBrowser::decodeForPage(const Bytes& bytes) const {
    // A 320 × 568 page decodes within 640 × 1136; the max with 1 keeps a zero-sized page from
    // asking for 0.
    Rect page = pages_ ? pages_->bounds() : Rect{0, 0, 320, 568};
    Bitmap::Size within{std::max(1, static_cast<int>(std::ceil(2 * page.width()))),
                        std::max(1, static_cast<int>(std::ceil(2 * page.height())))};
    return Image::withBitmap(Bitmap::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), within));
}

void PhotoBrowser::updatePageLabel() {
    // Page numbers are 1-based: current_ 1 of five photos reads "2 / 5".
    pageLabel_->setText(photos_.empty() ? "" : format("%ld / %ld", long(current_ + 1), long(photos_.size())));
}

void PhotoBrowser::scrollViewDidScroll(const std::shared_ptr<ScrollView>& scrollView) {
    double w = scrollView->bounds().width();
    if (photos_.empty() || w <= 0) return;
    // Rounds to the nearest page: offset 500 on a 320-wide page is 1.56, so page 2. The clamp
    // covers overscroll past either end.
    double page = std::round(scrollView->contentOffset().x / w);
    auto index = static_cast<std::size_t>(std::clamp(page, 0.0, double(photos_.size() - 1)));
    if (index == current_) return;
    current_ = index;
    updatePageLabel();
    loadPhoto(current_);
}

// Pages turn one at a time: a drag past a fifth of the width turns to the neighbour in its
// direction, a shorter one springs back.
void PhotoBrowser::snapToPage() {
    double w = pages_->bounds().width();
    if (photos_.empty() || w <= 0) return;
    // From page 1 (offset 320) on a 320-wide page, ending at 400 moves 0.25 and turns to page 2.
    // Ending at 370 moves 0.16 and springs back. The clamp stops the first and last pages turning
    // past the ends.
    double from = std::round(dragStartX_ / w);
    double moved = (pages_->contentOffset().x - dragStartX_) / w;
    double target = from + (moved > kTurnShare ? 1 : moved < -kTurnShare ? -1 : 0);
    target = std::clamp(target, 0.0, double(photos_.size() - 1));
    pages_->setContentOffset({target * w, 0}, true);
}

bool PhotoBrowser::saveCurrentPhoto() {
    if (current_ >= photos_.size() || photos_[current_].image.isEmpty()) return false;
    std::string bytes;
    // Downloaded bytes are saved as they came; a picture handed in is encoded as PNG.
    if (saved_[current_]) {
        bytes = *saved_[current_];
    } else {
        auto png = photos_[current_].image.pngRepresentation();
        bytes.assign(png.begin(), png.end());
    }
    bool saved = PhotoAlbum::save(bytes).has_value();
    // The toast shows for success and failure alike.
    toast(saved);
    return saved;
}

void PhotoBrowser::toast(bool saved) {
    // The toast covers the whole window when there is one, else just the browser's view.
    std::shared_ptr<View> over = view()->window();
    if (!over) over = view();
    auto hud = ProgressHUD::showHUDAddedTo(over, true);
    hud->setCustomView(std::make_shared<ImageView>(
        Image::named(saved ? "ProgressHUD.bundle/success.png" : "ProgressHUD.bundle/error.png")));
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setLabelText(saved ? kSaved : kNotSaved);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kToastSeconds);
}

void PhotoBrowser::show() {
    auto window = Application::sharedApplication()->keyWindow();
    // Needs a key window; a second show while showing does nothing.
    if (!window || showing_) return;
    // The window keeps the browser while it shows, as it keeps the browser's view.
    window->setAssociatedObject(kWindowKey, self<PhotoBrowser>());
    showing_ = true;
    // The view takes the window's size before its pages are laid out and scrolled to current_.
    view()->setFrame(window->bounds());
    window->addSubview(view());
    layoutPages();
    setCurrentPhotoIndex(current_);
}

void PhotoBrowser::close() {
    if (!showing_) return;
    showing_ = false;
    // Holds the browser alive while the window's reference, which may be its last owner, is
    // cleared.
    auto keep = self<PhotoBrowser>();
    // The window is read before the view is removed from it.
    if (auto window = view()->window()) window->setAssociatedObject(kWindowKey, nullptr);
    view()->removeFromSuperview();
}

}  // namespace platform

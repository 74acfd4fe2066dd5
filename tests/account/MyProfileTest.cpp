// The profile page as the side menu opens it: the fields of the stored record, the gender mark,
// and the picture from the image cache, the network or the default.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "account/MyProfileViewController.h"
#include "app/StoryboardScenes.h"
#include "orders/StartViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "session/UserInformationManager.h"
#include "tests/support/AppHarness.h"
#include "util/ICUtility.h"
#include "util/ImageCache.h"

using platform::Json;
using testing_support::AppHarness;

namespace {

// The picture address stored as user_header. The HTTP stub answers it, and the image cache names
// its file after it.
constexpr const char* kPicture = "http://127.0.0.1:8080/pictures/avatar-7.png";

// Real PNG bytes of a red image, so the page has a decodable picture to download.
std::string pngBytes() {
    auto bytes = ICUtility::createImageWithColor(platform::Color::red()).pngRepresentation();
    return {bytes.begin(), bytes.end()};
}

// An approved courier's hall with `record` stored as the user record; open() presents the page
// in a navigation controller of its own, as the menu's picture does.
struct ProfileWorld {
    // The record is stored once the harness starts and before open(), so the page finds it when it
    // loads.
    explicit ProfileWorld(Json record) : app({.approvedHall = true}), ui(app.ui) {
        app.session().setUserData(record);
    }

    // Instantiates the scene from the storyboard and presents it in a new navigation controller
    // from the center navigation. It then advances one modal transition so the page is visible.
    std::shared_ptr<MyProfileViewController> open() {
        auto page = std::dynamic_pointer_cast<MyProfileViewController>(
            platform::Storyboard::storyboardWithName(StoryboardScenes::kStoryboardName)
                ->instantiateViewControllerWithIdentifier(MyProfileViewController::kSceneIdentifier));
        app.centerNav()->presentViewController(std::make_shared<platform::NavigationController>(page), true);
        app.advance(platform::kModalTransitionDuration);
        return page;
    }
    std::string text(int tag) {
        auto label = std::dynamic_pointer_cast<platform::Label>(ui.findByTag(tag));
        // A missing label yields "(no label)", so the comparison fails instead of the test
        // crashing.
        return label ? label->text() : "(no label)";
    }
    bool shown(int tag) { auto v = ui.findByTag(tag); return v && !v->isHidden(); }
    // The picture download, run to its end.
    void download() {
        // Runs the background workers to completion, then settles the app so their results reach
        // the page.
        app.process.loop().drainWorkers();
        app.settle();
    }

    AppHarness app;
    testing_support::UIDriver& ui;
};

}  // namespace

// The place is shown as province and city joined by a hyphen. The back item dismisses the page
// with animation, so the page stays visible until one transition has passed.
TEST(MyProfile, ShowsTheStoredRecordAndTheStoredPlace) {
    ProfileWorld w(Json{{"user_name", "张师傅"}, {"user_birthday", "1990-05-01"}, {"user_gender", 1}});
    w.app.session().setCurrentProvice("四川省");
    w.app.session().setCurrentCity("成都市");
    auto page = w.open();
    ASSERT_EQ(w.ui.visibleScreen(), page);
    EXPECT_EQ(page->title(), "个人资料");
    EXPECT_EQ(w.text(MyProfileViewController::kNameTag), "张师傅");
    EXPECT_EQ(w.text(MyProfileViewController::kBirthdayTag), "1990-05-01");
    EXPECT_EQ(w.text(MyProfileViewController::kCityTag), "四川省-成都市");

    // Its back item closes it, animated.
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    EXPECT_EQ(w.ui.visibleScreen(), page);
    w.app.advance(platform::kModalTransitionDuration);
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
}

// Fields of other types than text show nothing, and so does a place part that is not stored.
TEST(MyProfile, ValuesOfOtherTypesShowEmptyTexts) {
    // A numeric name and a null birthday show empty text, and an array header falls back to the
    // default picture. With the province missing the place shows "-成都市". With both parts missing
    // it shows a lone hyphen.
    ProfileWorld w(Json{{"user_name", 42}, {"user_birthday", nullptr}, {"user_header", Json::array({kPicture})}});
    w.app.session().setCurrentProvice(std::nullopt);
    w.app.session().setCurrentCity("成都市");
    auto page = w.open();
    EXPECT_EQ(w.text(MyProfileViewController::kNameTag), "");
    EXPECT_EQ(w.text(MyProfileViewController::kBirthdayTag), "");
    EXPECT_EQ(w.text(MyProfileViewController::kCityTag), "-成都市");
    EXPECT_EQ(page->headImg->image().name(), "ic_default_ava");
    ProfileWorld noPlace(Json::object());
    noPlace.app.session().setCurrentProvice(std::nullopt);
    noPlace.app.session().setCurrentCity(std::nullopt);
    noPlace.open();
    EXPECT_EQ(noPlace.text(MyProfileViewController::kCityTag), "-");

    // Records that are not objects (null, a string, an array) give an empty name and the default
    // picture.
    for (const Json& record : {Json(nullptr), Json("text"), Json::array()}) {
        SCOPED_TRACE(record.dump());
        ProfileWorld other(Json::object());
        other.app.session().setUserData(record);
        auto shown = other.open();
        EXPECT_EQ(other.text(MyProfileViewController::kNameTag), "");
        EXPECT_EQ(shown->headImg->image().name(), "ic_default_ava");
    }
}

// Gender 0, "0", null or absent shows the zero mark, while 1, "1" and 2 show the other mark. In
// each case exactly one of the two marks is visible.
TEST(MyProfile, GenderZeroMissingOrNullShowsOneMarkAnyOtherValueTheOther) {
    struct Case {
        std::optional<Json> gender;  // none: the record has no gender
        bool zero;
    } cases[] = {{0, true}, {"0", true}, {nullptr, true}, {std::nullopt, true}, {1, false}, {"1", false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gender ? c.gender->dump() : "missing");
        Json record = {{"user_name", "张师傅"}};
        if (c.gender) record["user_gender"] = *c.gender;
        ProfileWorld w(record);
        w.open();
        EXPECT_EQ(w.shown(MyProfileViewController::kGenderZeroTag), c.zero);
        EXPECT_EQ(w.shown(MyProfileViewController::kGenderOtherTag), !c.zero);
    }
}

// On first open the picture is round (corner radius half the width) and empty until the download
// lands. It then fades in to alpha 1 and is written to the cache under "proFileHead". Reopening
// shows the cached picture at once and sends no second request.
TEST(MyProfile, PictureDownloadsOnceFadesInAndComesFromTheCacheAfterwards) {
    ProfileWorld w(Json{{"user_header", kPicture}});
    w.app.http->respondTo(kPicture, testing_support::ScriptedHttpClient::makeResult(200, "image/png", pngBytes()));
    auto page = w.open();
    EXPECT_TRUE(page->headImg->clipsToBounds());
    EXPECT_DOUBLE_EQ(page->headImg->layer().cornerRadius(), page->headImg->frame().width() / 2);
    EXPECT_TRUE(page->headImg->image().isEmpty()) << "nothing before the download lands";

    w.download();
    ASSERT_FALSE(page->headImg->image().isEmpty());
    EXPECT_DOUBLE_EQ(page->headImg->alpha(), 1.0);
    EXPECT_TRUE(platform::FileManager::fileExists(*ImageCache::pathForUrl("proFileHead", kPicture)));
    // Counts the recorded requests whose URL is the picture address.
    auto downloads = [&] {
        std::size_t n = 0;
        for (const auto& r : w.app.http->requests()) n += r.url == kPicture;
        return n;
    };
    EXPECT_EQ(downloads(), 1u);

    page->dismissViewControllerAnimated(false);
    auto again = w.open();
    EXPECT_FALSE(again->headImg->image().isEmpty()) << "a cached picture shows at once";
    w.download();
    EXPECT_EQ(downloads(), 1u);
}

TEST(MyProfile, MissingOrFailingPictureShowsTheDefault) {
    struct Case {
        const char* what;
        Json header;
        int status;  // 0: no answer from the network
    } cases[] = {
        {"not found", kPicture, 404},
        {"no network", kPicture, 0},
        {"not a picture", kPicture, 200},
        {"no address", nullptr, 0},
        {"an address without a file name", "http://127.0.0.1:8080/pictures/", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileWorld w(Json{{"user_header", c.header}});
        // A status of 0 adds no responder, so the picture request gets no answer.
        if (c.status) {
            w.app.http->addResponder([&c](const testing_support::ScriptedHttpClient::Request&) {
                return testing_support::ScriptedHttpClient::makeResult(c.status, "image/png", "<html>no</html>");
            });
        }
        auto page = w.open();
        w.download();
        EXPECT_EQ(page->headImg->image().name(), "ic_default_ava");
    }
}

// The page is dismissed and its last strong pointer dropped before the download runs. The weak
// pointers confirm that the page and its image view are freed, and the later download leaves the
// start screen in place.
TEST(MyProfile, PictureThatLandsAfterThePageHasGoneChangesNothing) {
    ProfileWorld w(Json{{"user_header", kPicture}});
    w.app.http->respondTo(kPicture, testing_support::ScriptedHttpClient::makeResult(200, "image/png", pngBytes()));
    std::weak_ptr<MyProfileViewController> gone;
    std::weak_ptr<platform::ImageView> picture;
    {
        auto page = w.open();
        gone = page;
        picture = page->headImg;
        page->dismissViewControllerAnimated(false);
    }
    w.app.settle();
    EXPECT_FALSE(gone.lock());
    w.download();
    EXPECT_FALSE(picture.lock());
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
}

TEST(MyProfile, SecondButtonOfAnAlertWouldEndTheSession) {
    ProfileWorld w(Json{{"user_name", "张师傅"}});
    auto page = w.open();
    // The delegate is called directly with a null alert. Index 0 keeps the session. Index 1 clears
    // the id, sign and data and returns to the start screen without animation.
    page->alertViewClickedButtonAtIndex(nullptr, 0);
    EXPECT_TRUE(w.app.session().userID());
    page->alertViewClickedButtonAtIndex(nullptr, 1);
    EXPECT_FALSE(w.app.session().userID());
    EXPECT_FALSE(w.app.session().userSign());
    EXPECT_FALSE(w.app.session().userData());
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>()) << "closed without animation";
}

/*
 * Draws two screens built only from platform parts and compares each with a reference picture. The
 * first is a map with a right-angled route, three markers, a custom callout over the shop and the
 * user location. The second is a drawer opened over an order table, once fully open and once part
 * way through its slide. Markers is the map's delegate: it picks each marker's picture from the
 * marker's title and draws every overlay as a blue route line. marker() builds the point
 * annotations, and menu() builds the drawer's side screen. Each test assembles its scene through
 * RenderScene, whose matchesReference runs pending work before it draws.
 */
#include <gtest/gtest.h>

#include "platform/geo/Annotation.h"
#include "platform/geo/AnnotationView.h"
#include "platform/geo/CalloutView.h"
#include "platform/geo/MapView.h"
#include "platform/geo/Overlay.h"
#include "platform/kit/DrawerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/render/OrderRows.h"
#include "tests/render/RenderScene.h"

using namespace platform;
using render_test::RenderScene;

namespace {

// Markers with the app's pictures and a blue route, as the in-service screen asks for them.
class Markers : public MapViewDelegate {
public:
    std::shared_ptr<AnnotationView> viewForAnnotation(MapView&, const std::shared_ptr<Annotation>& a) override {
        auto view = std::make_shared<AnnotationView>("marker");
        const auto title = a->title().value_or("");
        // The title picks the picture. "商家" gets the shop picture. No title gives "" through
        // value_or, which gets the "me" picture. Any other title gets the customer picture, so
        // marker(customer, "配送地址") shows details_img_customer.
        view->setImage(Image::named(title == "商家" ? "details_img_shop" : title.empty() ? "details_img_me" : "details_img_customer"));
        view->setCenterOffset({0, -19});
        view->setCanShowCallout(true);
        return view;
    }
    std::shared_ptr<OverlayView> viewForOverlay(MapView&, const std::shared_ptr<Overlay>& overlay) override {
        auto view = std::make_shared<PolylineView>(std::static_pointer_cast<Polyline>(overlay));
        view->strokeColor = Color::rgb255(30, 144, 255);
        view->lineWidth = 4;
        return view;
    }
};

std::shared_ptr<PointAnnotation> marker(Coordinate at, std::optional<std::string> title) {
    auto a = std::make_shared<PointAnnotation>();
    a->setCoordinate(at);
    a->setTitle(std::move(title));
    return a;
}

TEST(Screenshot, MapAsAGridWithRouteMarkersCalloutAndUserLocation) {
    RenderScene scene("订单详情");
    auto markers = std::make_shared<Markers>();
    // The frame starts at y 64, under the bars, and is 504 tall, so it reaches the bottom of a
    // 568-point screen.
    auto map = std::make_shared<MapView>(Rect{0, 64, 320, 504});
    map->delegate = markers;
    map->setZoomLevel(15);
    map->setCenterCoordinate({30.6700, 104.0600});
    scene.view().addSubview(map);
    const Coordinate me{30.6650, 104.0560}, shop{30.6690, 104.0610}, customer{30.6745, 104.0650};
    // Each corner point shares a latitude or longitude with the points on either side of it. The
    // route goes east from me to the longitude of the shop, then north to the shop, north again to
    // the customer's latitude, then east to the customer. Every leg is straight north-south or
    // east-west.
    map->addOverlay(std::make_shared<Polyline>(std::vector<Coordinate>{me, {30.6650, 104.0610}, shop, {30.6745, 104.0610}, customer}));
    auto shopMarker = marker(shop, "商家");
    map->addAnnotations({marker(me, std::nullopt), shopMarker, marker(customer, "配送地址")});
    map->setShowsUserLocation(true);
    // The user location is placed on the same coordinate as the untitled marker.
    map->updateLocationData({{me, 0, 65, 0}, true});
    // The address bar over the shop: the app's bubble picture with the address on it.
    auto bar = std::make_shared<ImageView>(Image::named("navigation_allbg"));
    bar->setFrame({0, 0, 220, 36});
    auto address = std::make_shared<Label>(Rect{10, 0, 200, 36});
    address->setText("春熙路88号 老码头火锅");
    address->setFont(Font::systemFont(14));
    bar->addSubview(address);
    // The shop marker's view is asked for only after the marker has been added, so it is the view
    // that Markers made. Its callout is replaced by the address bar.
    map->viewForAnnotation(shopMarker)->setPaopaoView(std::make_shared<CalloutView>(bar));
    // The shop marker is selected with false, so its callout is up without moving the clock.
    map->selectAnnotation(shopMarker, false);
    EXPECT_TRUE(scene.matchesReference("map"));
}

// The menu beside the hall: a header and rows with the app's icons.
std::shared_ptr<ViewController> menu() {
    auto screen = std::make_shared<ViewController>();
    auto v = screen->view();
    auto header = std::make_shared<View>(Rect{0, 0, 320, 150});
    header->setBackgroundColor(Color::rgb255(40, 44, 52));
    v->addSubview(header);
    auto avatar = std::make_shared<ImageView>(Image::named("ic_default_ava"));
    avatar->setFrame({25, 50, 60, 60});
    // A radius of 30, half the 60-point width, together with clipping, cuts the avatar to a
    // circle.
    avatar->layer().setCornerRadius(30);
    avatar->setClipsToBounds(true);
    header->addSubview(avatar);
    auto name = std::make_shared<Label>(Rect{100, 60, 150, 20});
    name->setText("李师傅");
    name->setTextColor(Color::white());
    header->addSubview(name);
    // Each row is an icon name and a title. Six rows fill the menu.
    const char* rows[][2] = {{"personal_center_ico_order", "我的订单"}, {"personal_center_ico_money", "账户金库"},
                             {"personal_center_ico_exchange", "积分兑换"}, {"personal_center_ico_feedback", "用户反馈"},
                             {"personal_center_ico_rule", "用户规则"}, {"personal_center_ico_we", "关于我们"}};
    // Rows start 20 points below the 150-point header and are 52 points apart, so the six rows
    // span 170 to 482. Each icon sits at y + 16, which centres a 20-point icon in its 52-point row
    // (16 + 20 + 16).
    double y = 170;
    for (const auto& row : rows) {
        auto icon = std::make_shared<ImageView>(Image::named(row[0]));
        icon->setFrame({25, y + 16, 20, 20});
        v->addSubview(icon);
        auto title = std::make_shared<Label>(Rect{60, y, 150, 52});
        title->setText(row[1]);
        title->setFont(Font::systemFont(15));
        title->setTextColor(Color::rgb255(51, 51, 51));
        v->addSubview(title);
        y += 52;
    }
    return screen;
}

struct DrawerCase {
    const char* name;
    double after;  // seconds into the opening slide; < 0: opened without animation
};

TEST(Screenshot, DrawerOpensWithItsParallaxAndShadow) {
    // The case "drawer_open" (-1) opens without animation and takes no time. The case
    // "drawer_opening" (0.12) animates and is shot 0.12 s into the slide.
    for (const auto& c : {DrawerCase{"drawer_open", -1}, DrawerCase{"drawer_opening", 0.12}}) {
        std::shared_ptr<DrawerController> drawer;
        // RenderScene calls this while it is being constructed and makes the returned drawer the
        // window's root. The drawer is captured by reference so the test can use it afterwards.
        RenderScene scene("任务大厅", [&](std::shared_ptr<NavigationController> centre) {
            drawer = std::make_shared<DrawerController>(centre, menu());
            drawer->setDrawerVisualStateBlock(DrawerController::parallaxVisualStateBlock(2.0));
            return drawer;
        });
        auto rows = std::make_shared<render_test::OrderRows>(20);
        scene.view().addSubview(render_test::OrderRows::makeTable(rows, {0, 64, 320, 504}));
        // Work posted by adding the table runs before the drawer starts to open.
        scene.process().loop().runPending();
        drawer->openDrawerSide(DrawerSide::Left, c.after >= 0);
        // Only a positive time moves the clock. An animated open with 0 would be shot at its very
        // start.
        if (c.after > 0) scene.process().advance(c.after);
        EXPECT_TRUE(scene.matchesReference(c.name)) << c.name;
    }
}

}  // namespace

/*
 * Runs a DevServer on the loopback and checks the pictures it serves: status, content type,
 * decoded size and the files kept on disk. The fixture starts one server on the test's home
 * folder, and the tests look at it from two sides, with fetch() for what goes over the wire and
 * folder() for what lies on disk. Calling start() again replaces both the server and the port, so
 * what is fetched afterwards comes from the files that the earlier run or the test left behind.
 * Two tests also start a second server with no database path.
 */
#include "devserver/DevServer.hpp"
#include "devserver/catalogue/Catalogue.hpp"
#include "devserver/pictures/PictureDrawing.hpp"
#include "devserver/pictures/Pictures.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/devserver/TestHttp.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

using namespace test_http;
namespace fs = std::filesystem;

namespace {

// Searched for in reply bodies: finding this text in one proves that a file outside the picture
// folder was read.
const std::string kSecret = "the bytes of a file beside the pictures";

// A request as an image loader sends it: none of the app's headers.
Reply fetchFrom(int port, const std::string& target, const std::string& method = "GET")
{
    // When no answer arrives the result is a default Reply rather than an empty optional, so
    // callers compare its fields directly.
    Request request;
    request.method = method;
    request.target = target;
    request.headers = {};
    return roundTrip(port, request).value_or(Reply{});
}

// The peer as the vorlix executable starts it: its database in the data folder, its pictures
// beside it. Beside them lies a file no request may read.
class PictureTest : public PlatformTest {
protected:
    // The stream is a temporary, so the secret is flushed and closed at the end of its statement,
    // before the server starts.
    void SetUp() override
    {
        PlatformTest::SetUp();
        std::ofstream(home() / "secret.png") << kSecret;
        start();
    }

    // Also called in mid-test to stand for a later run. The new server is constructed before the
    // assignment destroys the old one, and the port must be read anew because it may differ. The
    // ASSERT leaves only this helper, not the test that called it.
    void start()
    {
        server = std::make_unique<DevServer>(options());
        port = server->start();
        ASSERT_GT(port, 0);
    }

    // Only the database path is given. The tests expect the server to put its picture folder
    // beside that file, which is why folder() must keep matching the name used there.
    DevServer::Options options() const
    {
        DevServer::Options options;
        options.databasePath = (home() / "local-server.sqlite").string();
        return options;
    }

    fs::path folder() const { return home() / "local-server-files"; }

    Reply fetch(const std::string& target, const std::string& method = "GET") const
    {
        return fetchFrom(port, target, method);
    }

    std::unique_ptr<DevServer> server;
    int port = 0;
};

// Yields a null pointer when the body is no picture, so a test that reads the size should assert
// the result first.
std::shared_ptr<UIImage> decoded(const Reply& reply)
{
    return UIImage::fromData(dataFromString(reply.body));
}

// A path that is malformed or climbs out, plain or percent-encoded, gets 400; a well-formed name
// with no picture behind it gets 404. The case with an embedded NUL passes its length, 21 + 1 + 17
// = 39, because a string built from the bare literal would stop at the NUL and lose the part that
// climbs out.
TEST_F(PictureTest, PathsThatLeaveTheFolderOrNameNoPictureAreRefusedWithoutReadingOutside)
{
    fs::create_directories(folder() / "uploads");
    fs::create_directories(folder() / "cards");
    // Both links point at a file that exists, so simply opening them would return the secret. The
    // first has no drawing to fall back on and ends in 404; the second carries the name of a drawn
    // picture and must still give 200.
    fs::create_symlink(home() / "secret.png", folder() / "uploads" / "link.png");
    fs::create_symlink(home() / "secret.png", folder() / "cards" / "blue-mini.png");
    const struct {
        std::string target;
        int status;
    } cases[] = {
        {"/files/../secret.png", 400},
        {"/files/cards/../../secret.png", 400},
        {"/files/%2e%2e/secret.png", 400},
        {"/files/cards/%2E%2E/%2E%2E/secret.png", 400},
        {"/files/..%2fsecret.png", 400},
        {"/files/cards\\..\\..\\secret.png", 400},
        {"/files//secret.png", 400},
        {"/files/.secret.png", 400},
        {"/files/cards/blue.png%00", 400},
        {std::string("/files/cards/blue.png\0/../../secret.png", 39), 400},
        {"/files/", 400},
        {"/files/uploads/", 400},
        {"/files/secret.png", 404},
        {"/files/uploads/secret.png", 404},
        {"/files/uploads/cards/blue.png", 404},
        {"/files/cards/purple.png", 404},
        {"/files/uploads/link.png", 404},  // a link out of the folder is not followed
        {"/files/cards/blue-mini.png", 200}, // nor for a drawn picture: it is drawn instead
    };
    // The body is searched in every case, whatever the status, since an error text could carry the
    // bytes too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const Reply reply = fetch(c.target);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body.find(kSecret), std::string::npos);
    }
    // The secret is plain text and decodes to no picture, so a width of 327 shows that the small
    // face was drawn.
    EXPECT_EQ(decoded(fetch("/files/cards/blue-mini.png"))->pixelWidth(), 327);
}

TEST_F(PictureTest, PicturesAreOnlyFetched)
{
    const struct {
        const char* method;
        int status;
        bool body;
    } cases[] = {{"GET", 200, true}, {"HEAD", 200, false}, {"POST", 405, true}, {"PUT", 405, true}, {"DELETE", 405, true}};
    // HEAD keeps the status and type of GET but has no body, while the refused methods answer 405
    // with a body that is not image/png.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const Reply reply = fetch("/files/assets/USD.png", c.method);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(!reply.body.empty(), c.body);
        EXPECT_EQ(reply.contentType == "image/png", c.status == 200);
    }
}

TEST_F(PictureTest, AddressesOutsideThePicturesAndTheApiAreStillRefused)
{
    // The prefix has to match as a whole segment at the start: "/filesx" and "/v1/files" do not
    // count. "/files" without its slash is an unknown route with 404, unlike "/files/", which is a
    // picture path without a name and gets 400.
    for (const char* target : {"/files", "/filesx/cards/blue.png", "/file/cards/blue.png", "/v1/files/cards/blue.png"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(fetch(target).status, 404);
        // The requests go out one at a time, so the last one recorded is the one just answered.
        const auto received = server->received();
        ASSERT_FALSE(received.empty());
        const auto& problems = received.back().problems;
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find("unknown route"), std::string::npos);
    }
}

// Every picture the demo records point at is a PNG of its size, served over loopback.
TEST_F(PictureTest, EveryDrawnPictureIsAPngOfItsSize)
{
    const struct {
        const char* name;
        int width, height;
    } cases[] = {
        {"cards/blue.png", 981, 525},        {"cards/blue-mini.png", 327, 175},    {"cards/black.png", 981, 525},
        {"cards/black-mini.png", 327, 175},  {"cards/green.png", 981, 525},       {"cards/green-mini.png", 327, 175},
        {"products/standard.png", 750, 520}, {"products/premium.png", 750, 520},  {"products/basic.png", 750, 520},
        {"assets/USD.png", 96, 96},          {"assets/USDT.png", 96, 96},          {"assets/EUR.png", 96, 96},
        {"assets/HKD.png", 96, 96},          {"assets/GBP.png", 96, 96},           {"assets/CNY.png", 96, 96},
        {"avatars/demo.png", 96, 96},        {"support/email.png", 96, 96},        {"support/phone.png", 96, 96},
        {"support/chat.png", 96, 96},        {"benefits/cashback.png", 96, 96},    {"benefits/abroad.png", 96, 96},
        {"benefits/lounge.png", 96, 96},     {"benefits/support.png", 96, 96},     {"benefits/top-up.png", 96, 96},
        {"benefits/no-fee.png", 96, 96},     {"benefits/atm.png", 96, 96},
    };
    std::vector<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        names.push_back(c.name);
        const Reply reply = fetch(std::string("/files/") + c.name);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.contentType, "image/png");
        const auto image = decoded(reply);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
    }
    // Vectors compare in order, so a new drawn picture needs its row in the table at the same
    // position as in drawnPictureNames().
    EXPECT_EQ(devserver::drawnPictureNames(), names);
}

// The app lays a card face over the whole of its 327 x 175 card (CardView, the carousel, the
// card-type picker): every face served must have that shape, or it is shown stretched.
TEST_F(PictureTest, EveryCardFaceHasTheShapeOfTheAppsCard)
{
    int faces = 0;
    for (const std::string& name : devserver::drawnPictureNames()) {
        if (!name.starts_with("cards/")) continue;
        SCOPED_TRACE(name);
        ++faces;
        const auto image = decoded(fetch("/files/" + name));
        ASSERT_TRUE(image);
        // Cross-multiplied so that integers compare the ratio exactly: 981 * 175 and 525 * 327 are
        // both 171675.
        EXPECT_EQ(image->pixelWidth() * 175, image->pixelHeight() * 327);
    }
    // Without this the test would pass with nothing checked if no name began with "cards/".
    EXPECT_GT(faces, 0);
}

// A data folder of an earlier run keeps the faces as that peer drew them, 1029 x 645 and
// 343 x 215: those are drawn again in the card's shape and written back. Any other file put in
// a face's place is still served as it is.
TEST_F(PictureTest, FacesAnEarlierPeerKeptInAnOutdatedShapeAreDrawnAgain)
{
    // One pixel value fills the whole picture, as only its size matters here. The cast makes the
    // multiplication happen in size_t instead of int.
    const auto png = [](int width, int height) {
        return stringFromData(*UIImage(width, height, 1, std::vector<std::uint32_t>(std::size_t(width) * height, 0xFF336699u)).pngData());
    };
    const struct {
        const char* name;
        std::string kept;
        int width, height; // served and kept afterwards
    } cases[] = {
        {"cards/blue.png", png(1029, 645), 981, 525},
        {"cards/blue-mini.png", png(343, 215), 327, 175},
        {"cards/black-mini.png", png(1029, 645), 1029, 645}, // not the small face's earlier shape
        {"cards/green.png", png(2, 1), 2, 1},
        {"products/basic.png", png(1029, 645), 1029, 645},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFileAtomically(folder() / c.name, dataFromString(c.kept), 0644));
    }
    // The files are in place before this server exists, so it meets them as leftovers and not as
    // its own drawings.
    start(); // a later run on the same data folder
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = fetch(std::string("/files/") + c.name);
        const auto served = decoded(reply);
        ASSERT_TRUE(served);
        EXPECT_EQ(served->pixelWidth(), c.width);
        EXPECT_EQ(served->pixelHeight(), c.height);
        // Holds for both outcomes: a redrawn face must have replaced the old file, and a picture
        // served as it is must still be the one on disk.
        EXPECT_EQ(stringFromData(readWholeFile(folder() / c.name).data), reply.body);
    }
    // These eight bytes are only the PNG signature. The size comes after them, so a file cut off
    // here has no shape to recognise and must not count as an earlier drawing.
    EXPECT_FALSE(devserver::isEarlierDrawing("cards/blue.png", "\x89PNG\r\n\x1A\n"));
}

// What a person sees of each product of the catalogue: its face, small face and header picture
// and the icons of its benefits are pictures the peer serves, its colours are set, and it has
// benefits enough for the tiles, each with a value, a name and a description.
TEST_F(PictureTest, EveryProductOfTheCatalogueIsDressedAndCarriesItsBenefits)
{
    devserver::seedCatalogue(server->sandbox());
    const auto products = nlohmann::json::parse(server->sandbox().cardProducts());
    ASSERT_TRUE(products.is_array());
    ASSERT_FALSE(products.empty());
    // The records hold absolute addresses. The check requires this server's own base URL in front,
    // then cuts it off, because fetch() takes only the path. A failed ASSERT in here ends the
    // lambda, and the loop goes on to the next picture.
    const auto servedPicture = [&](const nlohmann::json& record, const char* key) {
        const std::string address = record.value(key, "");
        SCOPED_TRACE(std::string(key) + " " + address);
        ASSERT_EQ(address.rfind(server->baseURL() + "/files/", 0), 0u);
        const Reply reply = fetch(address.substr(server->baseURL().size()));
        EXPECT_EQ(reply.status, 200);
        const auto image = decoded(reply);
        ASSERT_TRUE(image);
        EXPECT_GT(image->pixelWidth() * image->pixelHeight(), 0);
    };
    for (const auto& product : products) {
        SCOPED_TRACE(product.value("name", ""));
        // styleConfig is JSON text inside a JSON record and needs a second parse. With exceptions
        // turned off, bad text gives a discarded value, which the is_object check reports.
        const auto style = nlohmann::json::parse(product.value("styleConfig", ""), nullptr, false);
        ASSERT_TRUE(style.is_object());
        for (const char* picture : {"icon", "miniIcon", "background"}) {
            servedPicture(style, picture);
        }
        for (const char* colour : {"color", "lightColor", "button_color"}) {
            // rfind with position 0 tests only the start of the string; a missing colour reads as
            // "" and gives npos, so it fails too.
            EXPECT_EQ(style.value(colour, "").rfind('#', 0), 0u) << colour;
        }
        const auto benefits = style.value("equitys", nlohmann::json::array());
        EXPECT_GE(benefits.size(), 3u);
        for (const auto& benefit : benefits) {
            servedPicture(benefit, "icon");
            for (const char* text : {"title", "subtitle", "desc"}) {
                EXPECT_FALSE(benefit.value(text, "").empty()) << text << " of " << benefit;
            }
        }
    }
}

TEST_F(PictureTest, TheFolderKeepsWhatWasDrawnAndADrawingIsRedoneOnlyWhenItsFileIsMissing)
{
    // The folder is created on demand: starting the server alone must not make it.
    EXPECT_FALSE(fs::exists(folder())); // nothing asked for yet
    const std::string face = fetch("/files/cards/black.png").body;
    const fs::path file = folder() / "cards" / "black.png";
    EXPECT_EQ(stringFromData(readWholeFile(file).data), face);

    // A 2 x 1 picture cannot be mistaken for the drawn face, nor for one of the outdated shapes
    // that are drawn again, so the later run has to serve it unchanged.
    const std::string replacement = stringFromData(*UIImage(2, 1, 1, {0xFF0000FFu, 0xFF00FF00u}).pngData());
    ASSERT_TRUE(writeFileAtomically(file, dataFromString(replacement), 0644));
    start(); // a later run on the same data folder
    EXPECT_EQ(fetch("/files/cards/black.png").body, replacement);

    // Removed while the server is running, so the next fetch must notice the missing file.
    // Comparing with the first bytes also requires that drawing the same face twice gives
    // identical output.
    fs::remove(file);
    EXPECT_EQ(fetch("/files/cards/black.png").body, face);
    EXPECT_EQ(stringFromData(readWholeFile(file).data), face);
}

TEST_F(PictureTest, UploadsAreKeptUnderNewNamesAndServedWithTheirType)
{
    const std::string jpeg = stringFromData(*UIImage(3, 2, 1, std::vector<std::uint32_t>(6, 0xFF336699u)).jpegData(0.9));
    const std::string png = stringFromData(*UIImage(3, 2, 1, std::vector<std::uint32_t>(6, 0xFF336699u)).pngData());
    // Has no database path, yet must store and serve uploads just as the server with a data folder
    // does.
    DevServer inMemory;
    const int memoryPort = inMemory.start();
    ASSERT_GT(memoryPort, 0);
    const struct {
        DevServer* server;
        int port;
    } peers[] = {{server.get(), port}, {&inMemory, memoryPort}};
    for (const auto& peer : peers) {
        SCOPED_TRACE(peer.server->pictures().folder().string());
        std::vector<std::string> paths;
        // The JPEG comes first and third, so that paths[0] and paths[2] come from identical bytes.
        for (const auto& [bytes, type, extension] : {std::tuple{jpeg, "image/jpeg", "jpg"}, std::tuple{png, "image/png", "png"},
                                                     std::tuple{jpeg, "image/jpeg", "jpg"}}) {
            const auto path = peer.server->pictures().storeUpload(bytes);
            ASSERT_TRUE(path);
            // storeUpload is given nothing but the bytes, so the extension has to come from their
            // content.
            EXPECT_TRUE(std::regex_match(*path, std::regex(std::string("/files/uploads/[0-9a-f]{32}\\.") + extension)));
            const auto reply = fetchFrom(peer.port, *path);
            EXPECT_EQ(reply.status, 200);
            EXPECT_EQ(reply.contentType, type);
            EXPECT_EQ(reply.body, bytes);
            paths.push_back(*path);
        }
        EXPECT_NE(paths[0], paths[2]); // the same photo twice is two uploads
        EXPECT_FALSE(peer.server->pictures().storeUpload("GIF89a"));
        EXPECT_FALSE(peer.server->pictures().storeUpload(""));
    }
    // Three files for three accepted uploads: the refused ones left nothing here, and the second
    // server's uploads went elsewhere.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder() / "uploads"), fs::directory_iterator()), 3);
}

TEST_F(PictureTest, TheRemoteImageLoaderShowsACardFaceFromThePeer)
{
    DevServer inMemory;
    ASSERT_GT(inMemory.start(), 0);
    auto view = make<UIImageView>();
    RemoteImageLoader::shared().setImage(view, URL::fromString(inMemory.baseURL() + "/files/cards/blue-mini.png"));
    // The load finishes while the main run loop turns, so the test has to drive the loop itself,
    // up to the time bound. Loading can also end without a picture, hence the separate check of
    // the image.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !RemoteImageLoader::shared().isLoading(*view); }, kRealTimeBound));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelWidth(), 327);
    EXPECT_EQ(view->image()->pixelHeight(), 175);
}

} // namespace

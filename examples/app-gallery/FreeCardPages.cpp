/*
 * Builds one account's participations as JSON, seeds a peer with them and draws the records page
 * that loads them. Start times are counted back from the current clock, so the entries keep their
 * states whatever day the pictures are made.
 */
#include "examples/app-gallery/FreeCardPages.hpp"

#include "app/card/free/FreeGetRecordViewController.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "platform/foundation/Date.hpp"

#include <cstdint>
#include <string>

namespace {

const char* const kAnn = "ann@example.com";

// Ann's participations: a success, one running for an hour of its day, one expired.
std::string participations()
{
    // The clock is read once, in seconds, and shared by the three entries. With now at 1700000000,
    // ago(3600) gives "1699996400000", in milliseconds.
    const auto ago = [now = static_cast<std::int64_t>(Date::now().timeIntervalSince1970)](std::int64_t seconds) {
        return std::to_string((now - seconds) * 1000);
    };
    // Limits are in seconds and must agree with the statuses: the running entry has 23 of its 24
    // hours left, while the expired one began 5 days ago with a 12-hour limit.
    return R"([{"categoryId":1,"status":"SUCCESS","createTime":")" + ago(10 * 86400) +
           R"(","timeLimit":172800,"rechargedAmount":"100","requiredAmount":"100"},)"
           R"({"categoryId":2,"status":"ONGOING","createTime":")" +
           ago(3600) + R"(","timeLimit":86400,"rechargedAmount":"12.5","requiredAmount":"30"},)"
                       R"({"categoryId":4,"status":"EXPIRED","createTime":")" +
           ago(5 * 86400) + R"(","timeLimit":43200,"rechargedAmount":"8","requiredAmount":"20"}])";
}

} // namespace

bool writeFreeCardPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        server.sandbox().setFreeCardParticipations(kAnn, participations());
        const auto records = [] { return make<FreeGetRecordViewController>(); };
        return writeSignedInPages(server, kAnn, folder, writeScreen,
                                  {{"free-card-records", records, [](UIViewController&) { settleLoads(1); }}});
    });
}

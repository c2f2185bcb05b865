// Which regions need consent, and the consent dialog in the whole game: asked in a consent region before any
// advertisement request, answered with its buttons, not asked elsewhere.
#include "services/consent/ConsentManager.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "support/CliProcess.h"
#include "support/ServicesServerProcess.h"

using testing_support::RunCliAndKill;
using testing_support::ServicesServerProcess;
using testing_support::TempDir;

namespace {

bool HasView(const std::string& answer, const char* view) {
    nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
    if (!j.is_object() || !j.contains("views")) return false;
    for (auto& v : j["views"])
        if (v == view) return true;
    return false;
}

class ConsentManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Content().Write("ads.json", R"({"interstitial":[{"id":"i1","duration":3}]})");
        ASSERT_TRUE(server.Start());
    }
    std::vector<std::string> Run(const std::string& region, const std::vector<std::string>& commands,
                                 std::function<bool()> settle = [] { return true; }) {
        return RunCliAndKill({"--data", game.path, "--services", server.Url(), "--services-key-file", server.KeyFile(),
                              "--region", region},
                             commands, settle);
    }
    ServicesServerProcess server;
    TempDir game{"consent-game"};
};

TEST_F(ConsentManagerTest, InAConsentRegionNothingIsRequestedBeforeTheAnswer) {
    auto a = Run("DE", {"start", "wait 15", "state", "press UIConsent.rejectButton", "wait 2",
                        "get IABTCF_PurposeConsents"});
    ASSERT_EQ(a.size(), 6u);
    EXPECT_TRUE(HasView(a[2], "UIConsent")) << a[2];
    EXPECT_FALSE(HasView(a[4], "UIConsent")) << a[4];
    EXPECT_NE(a[5].find("\"text\":\"0000000000\""), std::string::npos) << a[5];
    // The first run's requests all came after the answer: the next run asks nothing.
    auto b = Run("DE", {"start", "wait 15", "state"});
    ASSERT_EQ(b.size(), 3u);
    EXPECT_FALSE(HasView(b[2], "UIConsent"));
}

TEST_F(ConsentManagerTest, OutsideTheConsentRegionsNoDialogIsShown) {
    auto a = Run("US", {"start", "wait 15", "state"});
    ASSERT_EQ(a.size(), 3u);
    EXPECT_FALSE(HasView(a[2], "UIConsent")) << a[2];
}

TEST_F(ConsentManagerTest, TheDialogComesBeforeTheFirstAdvertisementRequest) {
    Run("FR", {"start", "wait 15", "state"});
    EXPECT_EQ(server.Status()["adRequests"], 0) << "killed while the dialog was open";
    // Requests go out from worker threads: the driver is kept alive until
    // the server has seen one (or the deadline passes).
    Run("FR", {"start", "wait 15", "press UIConsent.acceptButton", "wait 2"},
        [this] { return server.Status()["adRequests"].get<int>() > 0; });
    EXPECT_GT(server.Status()["adRequests"].get<int>(), 0);
}

TEST(ConsentManager, TheEeaAndTheUkNeedConsent) {
    for (const char* c : {"DE", "fr", "GB", "NO", "IS"}) EXPECT_TRUE(ConsentManager::RegionNeedsConsent(c)) << c;
    for (const char* c : {"US", "CH", "JP", ""}) EXPECT_FALSE(ConsentManager::RegionNeedsConsent(c)) << c;
}

}  // namespace

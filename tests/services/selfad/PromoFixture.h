// The self-promotion tests' fixture: a services server whose content has
// campaigns with their pictures, and the game's services started against it
// until the campaigns and their pictures are settled.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "present/core/UIManager.h"
#include "services/ServicesFixture.h"
#include "services/selfad/AssetDownloader.h"
#include "services/selfad/SelfAd.h"

namespace testing_support {

// A whole 1x1 PNG.
inline std::string TinyPng() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00, 0x00, 0xb5, 0x1c, 0x0c, 0x02, 0x00,
        0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64, 0x60, 0x00, 0x00, 0x00, 0x06, 0x00,
        0x02, 0x30, 0x81, 0xd0, 0x2f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// One campaign per id, each with a portrait and a landscape picture named
// after it (ID-p.png, ID-l.png) and an icon (ID-i.png).
inline std::string Campaigns(std::initializer_list<const char*> ids) {
    std::string icons, apps;
    for (const char* id : ids) {
        const std::string s(id);
        if (!icons.empty()) icons += ",", apps += ",";
        icons += "\"" + s + "-i.png,1," + s + "\"";
        apps += "{\"id\":\"" + s + "\",\"title\":\"Game " + s + "\",\"url\":\"https://example.org/" + s +
                "\",\"portrait_pic\":[\"" + s + "-p.png\"],\"lanscape_pic\":[\"" + s + "-l.png,2\"]}";
    }
    return "{\"show\":\"1\",\"icon\":[" + icons + "],\"app\":[" + apps + "]}";
}

class PromoTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        UIManager::ResetInstance();
    }
    void TearDown() override {
        UIManager::ResetInstance();
        ServicesTest::TearDown();
    }
    // The server's content: the campaigns of `ids` with all their pictures.
    void ServeCampaigns(std::initializer_list<const char*> ids) {
        server.Content().Write("campaigns.json", Campaigns(ids));
        for (const char* id : ids)
            for (const char* kind : {"-p.png", "-l.png", "-i.png"}) server.Content().Write(std::string(id) + kind, TinyPng());
    }
    void ServeSelfPromotion() {
        ServeConfig(R"({"adm_provider":"own=1","ad_opts":"full_on=1","recommend_ads":"exe=1;ids=b/a"})");
    }
    // A start of the game's services, until the campaigns and their pictures are settled.
    bool StartAndSettle() {
        Connect(server.Url());
        StartServices();
        return FramesUntil([] { return SelfAd::Instance().IsInit() && AssetDownloader::Instance().Idle(); }, 30);
    }
    int ContentRequests() { return server.Status()["contentRequests"].get<int>(); }
    std::vector<std::string> CachedFiles() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(gameDir.path)) {
            const std::string n = e.path().filename().string();
            if (n.size() == 32 && n.find_first_not_of("0123456789abcdef") == std::string::npos) names.push_back(n);
        }
        return names;
    }
};

}  // namespace testing_support

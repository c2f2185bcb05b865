/*
 * Checks lookup by name in the static Resources store: node templates, texts and sprites. Before
 * each test the fixture builds a scratch directory tree and makes part of it the asset root;
 * afterwards it deletes the tree. Text tests put files there and ask for them by asset name, while
 * template and sprite tests register entries in memory.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/EngineFixture.h"
#include "engine/scene/Image.h"
#include "engine/scene/Text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Process id plus test name gives each test its own directory, so test processes running
        // side by side do not delete each other's files.
        base_ = fs::temp_directory_path() /
                ("spider-resources-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        fs::create_directories(base_ / "assets" / "levels");
        // The root is a subfolder of base_, which leaves room for files that exist on disk yet lie
        // outside the root.
        Resources::SetAssetRoot((base_ / "assets").string());
    }
    void TearDown() override {
        fs::remove_all(base_);
        EngineTest::TearDown();
    }
    // Paths are relative to base_, not to the asset root, so callers spell out "assets/". The
    // temporary stream closes at the end of its statement, so the text is on disk when the method
    // returns.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((base_ / relative).parent_path());
        std::ofstream(base_ / relative, std::ios::binary) << text;
    }
    fs::path base_;
};

TEST_F(ResourcesTest, TemplatesBuildFreshNodesAndLaterRegistrationsWin) {
    EXPECT_FALSE(Resources::HasTemplate("Prefabs/Card"));
    EXPECT_EQ(Resources::Instantiate("Prefabs/Card"), nullptr);
    EXPECT_EQ(logged.size(), 1u);

    Resources::RegisterTemplate("Prefabs/Card", [] { return std::make_unique<Node>("plain"); });
    Resources::RegisterTemplate("Prefabs/Card", [] { return std::make_unique<Image>("drawn", "cards/back"); });
    auto first = Resources::Instantiate("Prefabs/Card");
    auto second = Resources::Instantiate("Prefabs/Card");
    ASSERT_NE(first, nullptr);
    // Both nodes are still alive here, so differing addresses prove two separate objects.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->Name(), "drawn");

    auto image = Resources::InstantiateAs<Image>("Prefabs/Card");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, "cards/back");
    EXPECT_EQ(Resources::InstantiateAs<Text>("Prefabs/Card"), nullptr);  // wrong kind: none, nothing leaked
}

TEST_F(ResourcesTest, TextsComeFromMemoryFirstThenFromFilesUnderTheAssetRoot) {
    Write("assets/Data/rules.json", "{\"file\":1}");
    Write("assets/Data/help.txt", "help text");
    Write("assets/Data/exact", "no extension");
    // The exact name wins over one with an extension: with both files present, "Data/exact" yields
    // "no extension".
    Write("assets/Data/exact.json", "shadowed");
    Write("assets/levels.json", "[1,2,3]");  // a folder with the same name sits beside it
    Resources::RegisterText("Data/rules", "packaged");

    EXPECT_EQ(Resources::LoadText("Data/rules"), "packaged");
    EXPECT_EQ(Resources::LoadText("Data/help"), "help text");
    EXPECT_EQ(Resources::LoadText("Data/help.txt"), "help text");
    EXPECT_EQ(Resources::LoadText("Data/exact"), "no extension");
    EXPECT_EQ(Resources::LoadText("levels"), "[1,2,3]");
    EXPECT_EQ(Resources::LoadText("Data/missing"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Data"), std::nullopt);  // a folder is no text
}

TEST_F(ResourcesTest, TextNamesThatLeaveTheAssetRootAreRefused) {
    Write("secret.txt", "outside");
    Write("assets/inside.txt", "inside");
    const std::string absolute = (base_ / "secret.txt").string();
    // From assets, "levels/../../secret" goes down into levels, then up twice to base_, where
    // secret.txt lies. That file exists, so nullopt for these paths cannot be put down to a
    // missing target.
    for (const std::string& name : {std::string("../secret"), std::string("../secret.txt"),
                                    std::string("levels/../../secret"), std::string("./../secret"), absolute,
                                    std::string("")}) {
        EXPECT_EQ(Resources::LoadText(name), std::nullopt) << name;
    }
    EXPECT_EQ(Resources::LoadText("inside"), "inside");
    EXPECT_EQ(Resources::LoadText("./inside"), "inside");
}

TEST_F(ResourcesTest, SpritesAreFoundBySheetAndName) {
    Resources::RegisterSprite("cards", "spade_1", {96, 128, "cards.png"});
    Resources::RegisterSprite("cards", "heart_1", {96, 128, "cards.png"});
    Resources::RegisterSprite("ui", "spade_1", {32, 32, ""});
    ASSERT_NE(Resources::FindSprite("cards", "spade_1"), nullptr);
    EXPECT_EQ(Resources::FindSprite("cards", "spade_1")->width, 96);
    EXPECT_EQ(Resources::FindSprite("ui", "spade_1")->width, 32);
    EXPECT_FALSE(Resources::HasSprite("ui", "heart_1"));
    EXPECT_FALSE(Resources::HasSprite("nosheet", "spade_1"));
    EXPECT_EQ(Resources::SpriteCount("cards"), 2u);
    EXPECT_EQ(Resources::SpriteCount("nosheet"), 0u);
    // Registering the same sheet and name again replaces the entry.
    Resources::RegisterSprite("ui", "spade_1", {64, 64, "big.png"});
    EXPECT_EQ(Resources::FindSprite("ui", "spade_1")->file, "big.png");
}

}  // namespace
}  // namespace engine

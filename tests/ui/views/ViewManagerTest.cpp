// The view manager's back stack, modes, orientation and failures, on a bare
// scene with the real view templates.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/views/ViewKit.h"

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameScene.h"
#include "player/EventManager.h"
#include "player/PlayerManager.h"
#include "present/core/UIManager.h"
#include "ui/views/UIModelSelect.h"
#include "ui/views/ViewManager.h"
#include "ui/views/ViewsLayer.h"
#include "support/ResetWorld.h"

namespace {

// The tests call the manager or its facade directly and then read what is shown, what the back
// stack holds and which errors were logged. SetUp needs its order: the world is reset, a 720 by
// 1280 scene is built, the templates are registered, and only then does the manager start on the
// scene's three roots and become the facade's backend. Showing and closing start slides that take
// engine time, so a test calls Run before it reads the settled state. Stack lists the shared
// viewList from bottom to top and includes hidden views, while Shown answers for one view by name.
class ViewManager : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWorld();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
            if (level >= engine::LogLevel::Error) errors.push_back(text);
        });
        scene = GameScene::Build(720, 1280);
        ui::ViewsLayer::RegisterTemplates();
        m = ui::ViewManager::Start(scene.normalRoot, scene.fixedRoot, scene.popupRoot);
        ::UIManager::Instance().SetBackend(m);
    }
    void TearDown() override {
        testing_support::ResetWorld();
        scene = {};
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        engine::Log::SetSink({});
    }
    void Run(double seconds) { engine::Engine::Current().RunSeconds(seconds); }
    bool Shown(const char* name) { return m->IsShown(name); }
    std::vector<std::string> Stack() {
        std::vector<std::string> out;
        for (ui::UIView* v : ui::ViewManager::viewList) out.push_back(v->Name());
        return out;
    }

    GameScene scene;
    ui::ViewManager* m = nullptr;
    std::vector<std::string> errors;
};

TEST_F(ViewManager, FixedViewsNeverEnterTheBackStack) {
    for (const char* name : {"UITop", "UIMenu", "UIStartGameBox"}) m->Show(name, {});
    Run(0.3);
    EXPECT_TRUE(Stack().empty());
    EXPECT_FALSE(m->IsShowDialog());
    // The three views are on screen, but Close works on the back stack, which is empty, so it
    // reports false and hides nothing.
    EXPECT_FALSE(m->Close());
    EXPECT_TRUE(Shown("UIStartGameBox"));
    // Only the explicit close by name reaches the start box.
    EXPECT_TRUE(m->CloseByName("UIStartGameBox"));
    Run(0.6);
    EXPECT_FALSE(Shown("UIStartGameBox"));
    EXPECT_TRUE(Shown("UIMenu"));
}

TEST_F(ViewManager, HideOtherHidesWhatIsBelowAndClosingItDoesNotShowThemAgain) {
    m->Show("UIDaily", {});
    m->Show("UIGameComplete", {});
    m->Show("UIOption", {});
    Run(0.4);  // the calendar slides out
    EXPECT_FALSE(Shown("UIDaily"));
    EXPECT_FALSE(Shown("UIGameComplete"));
    // Hiding a view does not remove its entry: three are listed although only UIOption is on
    // screen.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UIDaily", "UIGameComplete", "UIOption"}));
    EXPECT_TRUE(m->Close());
    Run(0.4);  // the slide-out
    EXPECT_FALSE(Shown("UIOption"));
    EXPECT_FALSE(Shown("UIDaily"));
    // One close is enough here. The two hidden views count neither as a shown dialog nor as
    // something left to close.
    EXPECT_FALSE(m->IsShowDialog());
    EXPECT_FALSE(m->Close());
}

TEST_F(ViewManager, NoneDialogsStackAndTheBackKeyClosesTheTopFirst) {
    m->Show("UIOption", {});
    m->Show("UILanguages", {});
    EXPECT_TRUE(Shown("UIOption"));
    EXPECT_TRUE(Shown("UILanguages"));
    EXPECT_TRUE(m->Close());
    Run(0.4);  // the slide-out
    EXPECT_FALSE(Shown("UILanguages"));
    EXPECT_TRUE(Shown("UIOption"));
    EXPECT_TRUE(m->Close());
    Run(0.4);
    EXPECT_FALSE(Shown("UIOption"));
}

TEST_F(ViewManager, CloseWithNothingShownChangesNothing) {
    EXPECT_FALSE(m->Close());
    m->Show("UIToast", {});
    ASSERT_TRUE(m->Close());
    // A hidden entry stays; a later close passes over it.
    std::vector<std::string> before = Stack();
    EXPECT_FALSE(m->Close());
    EXPECT_EQ(Stack(), before);
}

TEST_F(ViewManager, ReopeningAViewMovesItToTheTop) {
    m->Show("UIDaily", {});
    m->Show("UILanguages", {});
    m->Show("UIDaily", {});
    // The second Show of UIDaily moves its entry and adds no duplicate: UIDaily, UILanguages
    // becomes UILanguages, UIDaily.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UILanguages", "UIDaily"}));
    EXPECT_TRUE(m->Close());
    Run(0.4);  // the calendar slides out
    EXPECT_FALSE(Shown("UIDaily"));
    EXPECT_TRUE(Shown("UILanguages"));
}

TEST_F(ViewManager, TurningRelaysAShownDialogAtOnceAndAHiddenOneWhenReopened) {
    m->Show("UIModelSelect", {});
    Run(0.4);
    auto* dialog = m->GetUIView<ui::UIModelSelect>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->uiPanel, nullptr);
    EXPECT_EQ(dialog->uiPanel->size.x, 660);
    m->ChangeUIOrientation(true);
    // As wide as the room beside the menu's side bar allows, and there.
    const ui::kit::FreeArea free = ui::kit::LandscapeFreeArea(*dialog);
    // The panel is 1150 wide unless the free area is narrower: a free width of 1000 would give
    // 1000, one of 1300 would give 1150.
    const float wide = std::min(1150.f, free.width);
    EXPECT_EQ(dialog->uiPanel->size.x, wide);
    EXPECT_EQ(dialog->uiPanel->localPosition.x, free.centerX);
    EXPECT_EQ(dialog->uiPanel->size.y, 650);
    EXPECT_TRUE(dialog->ActiveSelf());

    ASSERT_TRUE(m->Close());
    Run(0.4);
    m->ChangeUIOrientation(false);
    EXPECT_EQ(dialog->uiPanel->size.x, wide);  // hidden: untouched until opened
    m->Show("UIModelSelect", {});
    // Show applies the orientation that changed while the dialog was hidden, so the width is back
    // to 660 without another turn.
    EXPECT_EQ(dialog->uiPanel->size.x, 660);
}

TEST_F(ViewManager, DialogStaysShownUntilItsSlideOutEndsWithTheSounds) {
    // Empties the list of requested sounds, so that the next read holds only what this dialog
    // asked for.
    engine::Audio::TakeRequested();
    m->Show("UIModelSelect", {});
    Run(0.4);
    EXPECT_EQ(engine::Audio::TakeRequested(), std::vector<std::string>{"main_menu_slide_in-wav"});
    ASSERT_TRUE(m->Close());
    // The slide-out is still running after 0.1 s and over after 0.4 s, so the two checks fall on
    // either side of its end.
    Run(0.1);
    EXPECT_TRUE(Shown("UIModelSelect"));
    Run(0.3);
    EXPECT_FALSE(Shown("UIModelSelect"));
    EXPECT_EQ(engine::Audio::TakeRequested(), std::vector<std::string>{"main_menu_slide_out-wav"});
}

TEST_F(ViewManager, ReopeningADialogWhileItSlidesOutKeepsItShown) {
    m->Show("UIModelSelect", {});
    Run(0.4);
    m->Close();
    Run(0.1);
    m->Show("UIModelSelect", {});
    // Much longer than the 0.4 s a slide-out needs. A hide left pending from the interrupted close
    // would have taken effect by now.
    Run(1.0);
    EXPECT_TRUE(Shown("UIModelSelect"));
    // Being shown is not enough: the dialog must also have slid back to its rest position instead
    // of stopping partway.
    EXPECT_EQ(m->GetUIView("UIModelSelect")->localPosition.x, 0);
}

struct BadShow {
    const char* name;
    const char* error;  // empty: dropped without a message
};
class ViewManagerBadShow : public ViewManager, public ::testing::WithParamInterface<BadShow> {};

TEST_P(ViewManagerBadShow, IsLoggedAndLeavesTheManagerAsItWas) {
    // This template builds a plain node that is no UIView, so the third case finds its prefab and
    // fails only at the script check.
    engine::Resources::RegisterTemplate("Prefabs/NotAView", [] { return std::make_unique<engine::Node>("NotAView"); });
    m->Show(GetParam().name, {});
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(m->GetUIView(GetParam().name), nullptr);
    // A rejected node must not stay attached to the scene either.
    EXPECT_TRUE(scene.normalRoot->Children().empty());
    if (*GetParam().error) {
        // Asserted, not just expected, because reading errors[0] from an empty vector would be
        // undefined.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], GetParam().error);
    } else {
        EXPECT_TRUE(errors.empty());
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, ViewManagerBadShow,
                         ::testing::Values(BadShow{"", "[UI] show error with : Prefabs/ is null"},
                                           BadShow{"NoSuchView", ""},
                                           BadShow{"NotAView", "[UI] show error with: Prefabs/NotAView \"UIView\" script is null"}));

TEST_F(ViewManager, TheFacadeAnswersFromTheManagerAndRecordsAgainWithout) {
    ::UIManager& facade = ::UIManager::Instance();
    facade.Show("UITop");
    facade.Show("UIMenu");
    facade.Show("UIOption");
    facade.Show("UIToast");
    // Bottom first: the bars, the dialogs above them, the pop-ups on top.
    EXPECT_EQ(facade.ShownViews(), (std::vector<std::string>{"UITop", "UIMenu", "UIOption", "UIToast"}));
    EXPECT_TRUE(facade.IsShown("UIOption"));
    // Closing through the facade takes the top of the manager's stack, which is the toast shown
    // last.
    EXPECT_TRUE(facade.Close());
    EXPECT_FALSE(facade.IsShown("UIToast"));
    ui::ViewManager::Shutdown();
    facade.Show("UIDaily");
    EXPECT_TRUE(facade.IsShown("UIDaily"));
    // After the shutdown the facade keeps its own list. It holds UIDaily alone, so nothing shown
    // through the manager carries over.
    EXPECT_EQ(facade.ShownViews(), std::vector<std::string>{"UIDaily"});
}

}  // namespace

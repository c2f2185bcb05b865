// Colours by difficulty, face composition and save states.
#include "rules/Card.h"

#include <gtest/gtest.h>

#include "rules/CardEncoding.h"
#include "player/SettingManager.h"
#include "support/TableFixture.h"

using namespace testing_support;

class CardTest : public TableTest {};

// A card's colour comes from its family slot, looked up in the table that the difficulty selects,
// so the same id changes colour between games.
TEST_F(CardTest, FamilyTableFollowsSavedDifficulty) {
    struct Case {
        int difficulty;
        int id;
        int colour;
    };
    // Spider slots are 13 ids wide and repeat after 52. With difficulty 4, id 65 counts as 65 - 52
    // = 13, which is slot 1 and so colour 2. With difficulty 2 the table is 2, 3, 2, 3, so id 26
    // in slot 2 has colour 2.
    for (auto c : {Case{2, 13, 3}, Case{2, 26, 2}, Case{2, 0, 2}, Case{1, 40, 3}, Case{1, 13, 3}, Case{4, 39, 4},
                   Case{4, 65, 2}}) {
        Install<Spider>(c.difficulty);
        EXPECT_EQ(C(c.id)->Color, c.colour) << "difficulty " << c.difficulty << " id " << c.id;
    }
    // Brisko slots are 12 ids wide. Ids 12 and 23 are the two ends of slot 1, and 24 and 35 those
    // of slot 2, so an error of one at a border shows up here.
    for (auto c : {Case{11, 12, 3}, Case{11, 23, 3}, Case{11, 24, 2}, Case{11, 35, 2}, Case{10, 24, 3}}) {
        Install<Brisko>(c.difficulty);
        EXPECT_EQ(C(c.id)->Color, c.colour) << "Brisko difficulty " << c.difficulty << " id " << c.id;
    }
}

TEST_F(CardTest, UnknownDifficultyKeepsTheTable) {
    Spider* game = Install<Spider>(4);
    // Written behind the game's back, after the install has set up the table for difficulty 4.
    // Loading the cards again must then leave that table as it is.
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Difficulty, 10);  // a Brisko number means nothing to Spider
    game->LoadCards();
    EXPECT_EQ(game->cardDrawablesOrder, (std::array<int, 4>{1, 2, 3, 4}));
}

TEST_F(CardTest, FaceIsComposedFromStyleColourAndRank) {
    Install<Spider>(4);
    Card* queen = C(SpiderId(1, 12));  // colour 2, red
    queen->Style = 2;
    // Setting Style alone changes nothing on screen; the sprites are chosen when SetCardImage
    // runs.
    queen->SetCardImage();
    EXPECT_TRUE(queen->colorBigPattern->ActiveSelf());
    EXPECT_FALSE(queen->colorBigImage->ActiveSelf());
    // The name is built from style, colour and rank, here 2, 2 and 12. Only the court picture
    // follows the style: the rank and the small sign below stay in the s1 set.
    EXPECT_EQ(queen->colorBigPattern->sprite, "card_color_s2_2_12");
    EXPECT_EQ(queen->rankImage->sprite, "card_num_s1_12");
    EXPECT_EQ(queen->colorSmallImage->sprite, "card_color_s1_2_small");
    EXPECT_EQ(queen->rankImage->color, engine::Color::FromHtml("#DC1E3C"));

    Card* ten = C(SpiderId(2, 10));  // colour 3, dark
    // A ten has no figure, so even with style 2 it shows the big pip from the s1 set.
    ten->Style = 2;
    ten->SetCardImage();
    EXPECT_FALSE(ten->colorBigPattern->ActiveSelf());
    EXPECT_EQ(ten->colorBigImage->sprite, "card_color_s1_3_big");
    EXPECT_EQ(ten->colorSmallImage->color, engine::Color::FromHtml("#0A0A14"));

    // Face style 1 draws the court cards' figures too, never a bare pip.
    queen->Style = 1;
    queen->SetCardImage();
    EXPECT_TRUE(queen->colorBigPattern->ActiveSelf());
    EXPECT_FALSE(queen->colorBigImage->ActiveSelf());
    EXPECT_EQ(queen->colorBigPattern->sprite, "card_color_s1_2_12");
}

// The legibility settings: four colours give clubs and diamonds their own
// inks (and the court pictures their four-colour variants), the large index
// grows the corner signs.
TEST_F(CardTest, FourColoursAndLargeIndexFollowTheSettings) {
    // Difficulty 4 is the one that gives the four slots four different colours, so the search
    // below can find every suit in the table.
    Install<Spider>(4);
    struct Case {
        int suit, rank;
        bool four, large;
        const char* ink;
        const char* picture;  // "" when the card shows its big pip
    };
    const Case cases[] = {
        {1, 5, true, false, "#0A0A14", ""},          {2, 5, true, false, "#DC1E3C", ""},
        {3, 5, true, false, "#17803A", ""},          {4, 5, true, false, "#1A5FC8", ""},
        {3, 5, false, false, "#0A0A14", ""},         {4, 5, false, true, "#DC1E3C", ""},
        {3, 13, true, true, "#17803A", "card_color_s1_3_13_4c"}, {4, 11, false, false, "#DC1E3C", "card_color_s1_4_11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("suit " + std::to_string(c.suit) + " rank " + std::to_string(c.rank));
        // Both settings are written for every case, on or off, so none inherits them from the case
        // before.
        SettingManager::Instance().SetFourColour(c.four);
        SettingManager::Instance().SetLargeIndex(c.large);
        Card* card = nullptr;
        // There are two copies of each card in the pack and the last match is kept; either would
        // do. Empty places in the list are skipped.
        for (Card* k : ShareData::cards)
            if (k && k->Color == c.suit && k->Rank == c.rank) card = k;
        ASSERT_NE(card, nullptr);
        card->Style = 1;
        card->SetCardImage();
        EXPECT_EQ(card->rankImage->color, engine::Color::FromHtml(c.ink));
        EXPECT_EQ(card->colorSmallImage->color, engine::Color::FromHtml(c.ink));
        EXPECT_EQ(card->colorBigPattern->ActiveSelf(), c.picture[0] != 0);
        if (c.picture[0]) {
            EXPECT_EQ(card->colorBigPattern->sprite, c.picture);
        }
        // The two ranges, 30 to 36 and 40 to 50, do not overlap, so a size that ignores the
        // setting fails in one case or another.
        EXPECT_GT(card->rankImage->size.y, c.large ? 40.f : 30.f);
        EXPECT_LT(card->rankImage->size.y, c.large ? 50.f : 36.f);
    }
}

TEST_F(CardTest, SaveStateAndLoad) {
    Install<Spider>(1);
    Card* c = C(5);
    // The card has to be active first, since a hidden card reports itself as hidden whichever face
    // it shows.
    c->SetActive(true);
    c->Flip(true, false);
    EXPECT_EQ(c->GetSaveState(), Card::FACED_UP);
    c->Flip(false, false);
    EXPECT_EQ(c->GetSaveState(), Card::FACED_DOWN);
    c->Flip(true, false);
    c->SetActive(false);
    EXPECT_EQ(c->GetSaveState(), Card::INVISBLE);  // hidden wins over the face

    // The card is still hidden from the step above, so loading a visible state must also make it
    // active again.
    c->Load(Card::FACED_UP);
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_TRUE(c->isUp);
    EXPECT_TRUE(c->IsIdel());  // loading never animates
    c->Load(7);                // unknown states change nothing
    EXPECT_TRUE(c->isUp);
    c->Load(Card::FACED_DOWN);
    EXPECT_FALSE(c->isUp);
    EXPECT_TRUE(c->cardBackImage->ActiveSelf());
}

// Turning a card up with animation passes through the Flip state, and time has to run before it is
// idle again. Turning down in play and stopping a shake are idle at once.
TEST_F(CardTest, FlipAnimationReturnsToIdleAtTheClipEnd) {
    Install<Spider>(1);
    Card* c = C(3);
    c->Flip(true, true);
    EXPECT_EQ(c->state, Card::State::Flip);
    // Runs slightly past the clip's length, so the end of the animation has surely been handled
    // when the state is read.
    engine::Engine::Current().RunSeconds(Card::SHOW_SECONDS + 0.05);
    EXPECT_EQ(c->state, Card::State::Idle);
    // The face must be back at full scale, or the card would stay distorted after the flip.
    EXPECT_EQ(c->face->localScale, (engine::Vec3{1, 1, 1}));

    c->FlipWithAnim();  // turning down as a result of play is never animated
    EXPECT_FALSE(c->isUp);
    EXPECT_EQ(c->state, Card::State::Idle);
    c->Shake();
    EXPECT_EQ(c->state, Card::State::Shake);
    c->StopShake();
    EXPECT_EQ(c->state, Card::State::Idle);
    // Stopping a shake halfway must also put the face back in the middle, not just change the
    // state.
    EXPECT_EQ(c->face->localPosition.x, 0);
}

TEST_F(CardTest, TextForms) {
    Install<Spider>(2);
    // Id 13 is the first card of slot 1, hence rank 1, and difficulty 2 gives that slot colour 3.
    // Both texts are compared exactly, including the space before the first comma in the second
    // form and its capital "False".
    EXPECT_EQ(C(13)->GetData().ToString(), "[Card.Data] id = 13, color = 3, rank = 1");
    EXPECT_EQ(C(13)->ToString(), "[Card] id = 13 , color = 3, rank = 1 state = Idle isUp = False");
}

// Plays the stored solution of the deal on the table, move by move, through
// the same move operation as a player. Developers only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "flow/autoplay/LevelOriginal.h"
#include "flow/autoplay/MoveRecord.h"

class AutoPlay {
public:
    AutoPlay();
    ~AutoPlay();

    void Start(int code, int difficulty);
    bool IsRunning() const { return isRunning; }
    void LoadLevel(int difficulty);
    static std::vector<LevelOriginal> GetLevelFromFile(const std::string& path);
    std::optional<std::vector<MoveRecord>> GetMoveRecords(int code, int difficulty);
    void AutoStart(std::vector<MoveRecord> records);
    engine::Routine DoAutoAction(std::vector<MoveRecord> records);

    // The folder holding spider_1.txt, spider_2.txt, brisko_1.txt, brisko_2.txt.
    static void SetSolutionFolder(std::string folder);
    static std::string SolutionFolder();

    bool isRunning = false;
    std::string pathLv1, pathLv2, pathLv10, pathLv11;

private:
    std::map<int, std::vector<LevelOriginal>> loaded_;  // difficulty_1, _2, _10, _11
    std::string PathFor(int difficulty) const;
};

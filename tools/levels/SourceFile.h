#pragma once

#include <string>
#include <vector>

namespace levels {

struct SourceFile {
    std::string name;  // inside the source folder
    int difficulty;
    int cardCount;  // the variant's ids are 0 .. cardCount-1
};
// spider_1, spider_2, spider_4, brisko_1, brisko_2 (.txt), in table order.
const std::vector<SourceFile>& SourceFiles();

}  // namespace levels

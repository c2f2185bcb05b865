// The colours of the table backgrounds.
#pragma once

#include <cstdint>

namespace art {

// The table backgrounds' palette: centre and edge colours of theme background n.
struct FeltColors {
    std::uint32_t centre, edge;
};
FeltColors FeltFor(int n);

}  // namespace art

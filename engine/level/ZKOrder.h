#pragma once

#include <string>

// One order a client may give, with its weight among the orders of its list.
struct ZKOrder {
    float mProb = 0.0f;
    std::string mName;
};

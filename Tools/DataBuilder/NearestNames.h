#pragma once

#include <string>
#include <vector>

// Up to three of the candidates closest to the name (by edit distance, ties in candidate order),
// quoted and joined for a message; empty when none is close.
std::string NearestNames(const std::string& name, const std::vector<std::string>& candidates);

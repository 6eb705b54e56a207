#pragma once
// A random source that answers from a script and records every range it was asked for.

#include <cstdint>
#include <deque>
#include <vector>

#include "app/random.h"

class TScriptedRandom final : public TRandomSource {
 public:
  TScriptedRandom() = default;
  explicit TScriptedRandom(std::deque<std::int32_t> answers) : FAnswers(std::move(answers)) {}
  std::int32_t Next(std::int32_t k) override {
    Asked.push_back(k);
    if (FAnswers.empty()) return 0;
    const std::int32_t v = FAnswers.front();
    FAnswers.pop_front();
    return v;
  }
  std::vector<std::int32_t> Asked;

 private:
  std::deque<std::int32_t> FAnswers;
};

#pragma once
// The demo account's fund flows, written once when the demo is first seeded: a few rows of its
// USD and USDT over the month of `now` and the month before (times relative to that run), of
// every kind and status, so that the records screen shows rows and totals in both months
// before any money has moved.
#include <cstdint>
#include <string>

namespace devserver {

class Sandbox;

void seedDemoFundFlows(Sandbox& sandbox, const std::string& email, std::int64_t now);

} // namespace devserver

#pragma once
// Which card statuses each card route lets through. The routes test a card with it before they
// act (a refused status toasts its errorString), and the card screens offer an operation only
// where its route would let the card through, so that no tile leads to a refusal:
//
//     cardRouteStatuses(RouterType::deposit)                        // {active}
//     cardRouteAllows("zimbrook://vip.route/zimbrook/card/cvv", CardStatus::locked)   // true
//
// deposit, withdraw, cancel, pin and phone take an active card; cvv an active, locked or
// suspended one; lock an active or locked one; suspend an active or suspended one. detail and
// active take a card in any status, sign looks no card up.
#include "app/card/model/CardStatus.hpp"
#include "app/shell/router/RouterType.hpp"

#include <string>
#include <vector>

// The statuses the route lets through; empty when it takes any card, or is no card route.
std::vector<CardStatus> cardRouteStatuses(RouterType type);

// Whether an operation that opens `route` (an in-app link, with a query or without; "vorlix"
// read as "zimbrook" before the query, as the router reads it) can act on a card in `status`.
// A link of no route with a status test (a web page, the card detail) always can.
bool cardRouteAllows(const std::string& route, CardStatus status);

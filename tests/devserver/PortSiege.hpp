#pragma once
// Clients that hold the peer's TCP port the ways a local process can: connections that pipeline
// requests and never read an answer, and bodies sent whole but for their last byte.
#include "tests/devserver/TestHttp.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.hpp"

namespace test_http {

// An answer the peer cannot send whole to a client that reads nothing: larger than the most
// the system buffers for one connection on both sides.
std::string answerLargerThanTheBuffers();

// `count` connections from `from` ("": 127.0.0.1) that each send `requests` GETs of `target` in
// a row and read nothing (a receive buffer of a few kilobytes).
std::vector<std::unique_ptr<Connection>> nonReaders(int port, std::size_t count, const std::string& target,
                                                    const std::string& from = "", std::size_t requests = 40);

// `perAddress` connections from each of `addresses` that each send the head of a POST of
// `target` declaring `size` bytes, and all of them but the last.
std::vector<std::unique_ptr<Connection>> stalledBodies(int port, const std::vector<std::string>& addresses,
                                                       std::size_t perAddress, const std::string& target,
                                                       std::size_t size);

// The largest body of siegeOptions(), and a peer's options under which only the rule a test
// checks frees a place (the transport's clocks at minutes): bodies of at most 1 MiB, 32 MiB of
// them at once.
inline constexpr std::size_t kSiegeBodyBytes = 1024 * 1024;
DevServer::Options siegeOptions();

// The port held as the peer's probes held it, for as long as this lives: the places of
// 127.0.0.1 by non-readers (HttpListenerLimits' share of a network; each one's first answer, at
// GET /siege, scripted larger than the buffers), and 32 bodies of `bodySize` bytes from 127.0.0.2
// and .3 stalled before their last byte (the same network: the machine's loopback is one; they
// take one another's places and share as they stall).
struct PortSiege {
    std::vector<std::unique_ptr<Connection>> nonReading;
    std::vector<std::unique_ptr<Connection>> stalled;
};
// The siege, once every non-reader's first answer is on its way, every body's connection has
// been taken, and the bodies beyond the network's share have been refused, the rest stalled; nullopt when that does not come about within the tests' bound.
std::optional<PortSiege> besiege(DevServer& server, std::size_t bodySize);

} // namespace test_http

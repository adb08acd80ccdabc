#pragma once
// A loopback port nothing listens on: a server that is not there, for tests of what a client
// does when its connection is refused.

int closedPort();

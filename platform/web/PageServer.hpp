#pragma once
// The page process's side of the page wire (PageWire.hpp): the program vorlix-page lays out and
// draws the pages the app sends it, one page at a time, with HTMLDocument. It greets with
// `ready` once a first small page has been laid out (its fonts found), then answers each
// request in order until the app closes the socket. A request that breaks the wire ends it.
namespace page_server {

// Serves the app on `socket` (a stream socket); the process's exit status.
int serve(int socket);

// Sets the limits of PageLimits.hpp on this process that are not the sanitizer's own.
void limitMemory();
// No file may grow (RLIMIT_FSIZE 0), for good.
void limitFiles();
// Sets the hard limit of its processor time (pageCpuSecondsOfLife), for good.
void limitProcessorForGood();

} // namespace page_server

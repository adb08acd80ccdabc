#include "platform/foundation/PrivateSessionBus.hpp"

#include "platform/foundation/ServerProcess.hpp"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// `path` as a value of a D-Bus address: bytes other than letters, digits and -_/.\* as %XX
// (also safe in XML).
std::string addressValue(const std::string& path)
{
    static const char* hex = "0123456789abcdef";
    std::string value;
    for (const unsigned char byte : path) {
        if (std::isalnum(byte) || std::strchr("-_/.\\*", byte)) {
            value += static_cast<char>(byte);
        } else {
            value += '%';
            value += hex[byte >> 4];
            value += hex[byte & 0xf];
        }
    }
    return value;
}

// The bus's configuration: a session bus on `socket` that lets its clients (this user's
// processes alone: the folder is theirs) own and call any name, and has no service to start.
std::string configuration(const std::string& address)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>" + address + "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

} // namespace

std::unique_ptr<PrivateSessionBus> PrivateSessionBus::start(const std::string& folder, std::string& whyNot)
{
    std::unique_ptr<PrivateSessionBus> bus(new PrivateSessionBus(folder));
    if (!bus->launch(whyNot)) {
        return nullptr;
    }
    return bus;
}

PrivateSessionBus::PrivateSessionBus(std::string folder)
    : folder_(std::move(folder)), address_("unix:path=" + addressValue(folder_ + "/bus"))
{
}

bool PrivateSessionBus::launch(std::string& whyNot)
{
    const std::string program = server_process::find("dbus-daemon");
    if (program.empty()) {
        whyNot = "dbus-daemon is not installed (scripts/setup installs the dbus-daemon package)";
        return false;
    }
    const std::string socket = folder_ + "/bus";
    const std::string config = folder_ + "/session-bus.conf";
    std::ofstream(config) << configuration(address_);
    // A socket left by a bus that ended would be taken for the new one's.
    std::error_code error;
    std::filesystem::remove(socket, error);
    const std::vector<std::string> args{program, "--nofork", "--nopidfile", "--nosyslog", "--config-file=" + config};
    pid_ = server_process::startServing(args, {}, socket, kStartSeconds, "dbus-daemon", whyNot);
    return pid_ > 0;
}

bool PrivateSessionBus::restart(std::string& whyNot)
{
    if (pid_ > 0) {
        server_process::stop(pid_, 2);
        pid_ = -1;
    }
    return launch(whyNot);
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (pid_ > 0) {
        server_process::stop(pid_, 5);
    }
}

// A small X session manager (XSMP, on libSM and libICE) for the tests, for one client at a time.
// Its first line on stdout is the value for SESSION_MANAGER; then it says what the client does:
//   registered        a client connected and registered
//   saved             the client answered a save request (SaveYourselfDone)
//   restart <hint>    the client set its RestartStyleHint: if-running, anyway, immediately or
//                     never
//   closed            the client closed its connection (or it broke)
// and takes commands on stdin, one a line:
//   save <both|global|local> <shutdown 0|1>   sends SaveYourself (no interaction, not fast)
//   complete | cancel | die                   sends SaveComplete, ShutdownCancelled or Die
// It ends when stdin closes.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace perfect {

namespace {

// The one ICE connection, from its acceptance on, and the client on it, once XSMP is set up.
IceConn clientIce = nullptr;
SmsConn client = nullptr;

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Bool anyHost(char*) {
    return True;
}

void ignoreIoError(IceConn) {}

void forget() {
    if (!clientIce)
        return;
    IceSetShutdownNegotiation(clientIce, False);
    IceCloseConnection(clientIce);
    if (client)
        SmsCleanUp(client);
    client = nullptr;
    clientIce = nullptr;
    say("closed");
}

Status registerClient(SmsConn connection, SmPointer, char*) {
    char* id = SmsGenerateClientID(connection);
    const Status status = SmsRegisterClientReply(connection, id);
    std::free(id);
    say("registered");
    return status;
}

void interactRequest(SmsConn connection, SmPointer, int) {
    SmsInteract(connection);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void phase2Request(SmsConn connection, SmPointer) {
    SmsSaveYourselfPhase2(connection);
}

void saveYourselfDone(SmsConn, SmPointer, Bool) {
    say("saved");
}

void closeConnection(SmsConn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    forget();
}

void sayRestartHint(const SmProp& property) {
    static const char* const hints[] = {"restart if-running", "restart anyway",
                                        "restart immediately", "restart never"};
    if (std::strcmp(property.name, SmRestartStyleHint) != 0 || property.num_vals < 1 ||
        property.vals[0].length < 1)
        return;
    const unsigned hint = *static_cast<const unsigned char*>(property.vals[0].value);
    say(hint < 4 ? hints[hint] : "restart unknown");
}

void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i) {
        sayRestartHint(*properties[i]);
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer) {
    SmsReturnProperties(connection, 0, nullptr);
}

Status newClient(SmsConn connection, SmPointer, unsigned long* mask, SmsCallbacks* callbacks,
                 char**) {
    client = connection;
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = ~0UL;
    return 1;
}

void command(const std::string& line) {
    std::istringstream words(line);
    std::string verb, type;
    int shutdown = 0;
    words >> verb >> type >> shutdown;
    if (!client) {
        std::fprintf(stderr, "session_manager: no client for \"%s\"\n", line.c_str());
        return;
    }
    if (verb == "save") {
        const int saveType = type == "global"  ? SmSaveGlobal
                             : type == "local" ? SmSaveLocal
                                               : SmSaveBoth;
        SmsSaveYourself(client, saveType, shutdown ? True : False, SmInteractStyleNone, False);
    } else if (verb == "complete") {
        SmsSaveComplete(client);
    } else if (verb == "cancel") {
        SmsShutdownCancelled(client);
    } else if (verb == "die") {
        SmsDie(client);
    } else {
        std::fprintf(stderr, "session_manager: unknown command \"%s\"\n", line.c_str());
    }
    IceFlush(clientIce);
}

} // namespace

} // namespace perfect

int main() {
    using namespace perfect;
    char error[256] = {};
    IceSetIOErrorHandler(ignoreIoError);
    if (!SmsInitialize("perfect-tests", "1.0", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], anyHost);
    char* ids = IceComposeNetworkIdList(count, listeners);
    say(ids);
    std::free(ids);

    std::string input;
    for (;;) {
        std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
        for (int i = 0; i < count; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        IceConn const watchedConnection = clientIce;
        if (watchedConnection)
            watched.push_back({IceConnectionNumber(watchedConnection), POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0)
                return 0;
            input.append(buffer, std::size_t(got));
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                command(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!watched[std::size_t(i) + 1].revents)
                continue;
            IceAcceptStatus status;
            IceConn connection = IceAcceptConnection(listeners[i], &status);
            if (!connection)
                continue;
            forget(); // one client at a time
            clientIce = connection;
            // The ICE handshake; XSMP's comes later, through newClient.
            while (IceConnectionStatus(connection) == IceConnectPending)
                if (IceProcessMessages(connection, nullptr, nullptr) != IceProcessMessagesSuccess)
                    break;
        }
        if (watchedConnection && watchedConnection == clientIce && watched.back().revents &&
            IceProcessMessages(watchedConnection, nullptr, nullptr) != IceProcessMessagesSuccess)
            forget();
    }
}

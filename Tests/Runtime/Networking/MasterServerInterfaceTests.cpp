// The master-server interface against a master-server double on loopback: registration over the
// game's peer, its updates and removal, host-list queries over the interface's own peer, the
// reading of reply rows, the redirect, and the script messages of every outcome.
#include "Runtime/Networking/MasterServerInterface.h"

#include "Classes/HostNetKit.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Support/ForwardingNetworkPeer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MasterServerDouble.h"
#include "Tests/Support/NetworkNamespace.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
namespace Database = LightweightDatabase;

// The master-server messages scripts hear, as "message argument".
std::vector<std::string> s_Heard;

// The class type and the message handlers are registered under this one ID, which is what joins
// them to the recorder.
constexpr int kMasterServerRecorderClassID = 219;

// A component without state of its own. It gives the listener object a class for which message
// handlers can be registered; the recording is done by OnMasterServerMessage.
class MasterServerRecorder : public Vorta::Component
{
public:
    static constexpr int kClassID = kMasterServerRecorderClassID;
    MasterServerRecorder(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

protected:
    ~MasterServerRecorder() override = default;
};

// Writes the message's name, a space and its integer, such as "OnMasterServerEvent 3". The tests
// compare these strings whole, so the format must stay as it is.
void OnMasterServerMessage(Object*, int messageID, MessageData& data)
{
    s_Heard.push_back(GetMessageDispatchTable().GetMessageName(messageID) + std::string(" ") +
                      std::to_string(data.GetInt()));
}
} // namespace

// Stands outside the unnamed namespace so that other files can call it, and it has to take effect
// before a rig adds its recorder. The first callback registers the class type, the second the
// handler for the three messages. A further message needs its descriptor in that list, or the
// recorder will not hear it.
void EnrolMasterServerTestClasses()
{
    Object::RegisterClassCallbacks(
        kMasterServerRecorderClassID,
        [] {
            Object::RegisterClassType(kMasterServerRecorderClassID, Vorta::Component::kClassID, "MasterServerRecorder",
                                      sizeof(MasterServerRecorder), ProduceObject<MasterServerRecorder>, false);
        },
        [] {
            for (const MessageDescriptor* message :
                 {&kOnMasterServerEvent, &kOnFailedToConnectToMasterServer, &kOnDisconnectedFromMasterServer})
                GetMessageDispatchTable().RegisterClassHandler(kMasterServerRecorderClassID, *message,
                                                               OnMasterServerMessage, kMessageParameterInt);
        },
        nullptr, nullptr);
}

namespace
{
// Seconds on the interface's clock. Time stands still until a test adds to it, so the interface's
// intervals pass without waiting and cannot run out by chance. SetUp puts it back to 5000.
double s_Now = 5000.0;

double TestClock()
{
    return s_Now;
}

SystemAddress Loopback(uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = htonl(INADDR_LOOPBACK);
    address.port = port;
    return address;
}

NetKit::Address KitAddress(const SystemAddress& address)
{
    return NetKit::Address{address.binaryAddress, address.port};
}

// A server's manager in slot 13, the interface in slot 14 pointed at a double, a listener for
// the script messages; usable in the test's process or in a namespace's child alike.
struct MasterServerRig
{
    // Started first in the constructor, since the interface's address needs the port it was given.
    MasterServerDouble masterServer;
    NetworkManager* manager = nullptr;
    MasterServerInterface* interface = nullptr;
    Vorta::GameObject* listener = nullptr;
    // Owned by the rig: Frame() updates each of them and the destructor destroys them, so a test
    // only has to add a client here.
    std::vector<NetworkManager*> clients;
    // A constructor cannot return a failure, so the outcome is kept for the tests to assert.
    bool started = false;

    MasterServerRig()
    {
        // Tests that loop over cases make a new rig each round, and this keeps one round's
        // messages out of the next.
        s_Heard.clear();
        started = masterServer.Start();
        manager = CreateObjectFromCode<NetworkManager>();
        manager->SetDebugLevel(1);
        ManagerTable::SetManager(kNetworkManagerSlot, manager);
        interface = CreateObjectFromCode<MasterServerInterface>();
        ManagerTable::SetManager(kMasterServerInterfaceSlot, interface);
        interface->SetMasterServerAddress(Loopback(masterServer.GetPort()));
        listener = MakeGameObject("Listener");
        AddTestComponent<MasterServerRecorder>(*listener);
    }
    // The slots are emptied before anything is destroyed, so a lookup during the destruction finds
    // no manager rather than one already gone.
    ~MasterServerRig()
    {
        ManagerTable::SetManager(kMasterServerInterfaceSlot, nullptr);
        ManagerTable::SetManager(kNetworkManagerSlot, nullptr);
        for (NetworkManager* client : clients)
            DestroyObjectNow(client);
        DestroyObjectNow(interface);
        DestroyObjectNow(manager);
        DestroyObjectNow(listener);
    }

    // The managers and the interface come first and the double last. What the double answers in
    // this frame is therefore handled in the next one at the earliest.
    void Frame()
    {
        manager->FrameUpdate();
        for (NetworkManager* client : clients)
        {
            // The slot holds one manager for the whole process, so each client has to stand in it
            // during its own update. It gets the server's manager back before the interface runs,
            // which would otherwise find a client there.
            ManagerTable::SetManager(kNetworkManagerSlot, client);
            client->FrameUpdate();
        }
        ManagerTable::SetManager(kNetworkManagerSlot, manager);
        interface->NetworkUpdate();
        masterServer.Pump();
    }
    // Frames until the condition holds; false after a bound no loaded machine reaches.
    bool StepUntil(const std::function<bool()>& done)
    {
        // 5000 frames with a sleep of 2 ms give at least 10 s. The condition is asked after a
        // frame, so one frame runs even if it held from the start.
        for (int frame = 0; frame < 5000; ++frame)
        {
            Frame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // A few frames for what is not to happen.
    void Settle()
    {
        // 50 frames of 2 ms, so at least 100 ms of real time for packets to travel. s_Now does not
        // move meanwhile.
        for (int frame = 0; frame < 50; ++frame)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Compares name and argument together. Nothing is taken off the record, so a message heard
    // once keeps matching; to wait for a second one of the same kind, a test must look at
    // something else.
    bool Heard(const std::string& message) const
    {
        return std::find(s_Heard.begin(), s_Heard.end(), message) != s_Heard.end();
    }
    // No port is fixed here: the tests ask GetLocalPort() for the one in use.
    bool StartServer(int connections)
    {
        return manager->InitializeServer(connections, 0, false) == kConnectionOK;
    }
    // Clients of the server, connected.
    bool ConnectClients(int count)
    {
        // As in Frame(), a client stands in the slot while it connects. The wait below is for the
        // server's total number of connections, so it counts on a server that had none before.
        for (int i = 0; i < count; ++i)
        {
            clients.push_back(CreateObjectFromCode<NetworkManager>());
            ManagerTable::SetManager(kNetworkManagerSlot, clients.back());
            clients.back()->ConnectToSingleIP("127.0.0.1", manager->GetLocalPort(), 0, "");
        }
        ManagerTable::SetManager(kNetworkManagerSlot, manager);
        return StepUntil([&] { return manager->GetConnectionCount() == count; });
    }
};

// Gives a reference in either case: into the update, valid as long as that is, or to one shared
// default cell if no column has the name.
const Database::Cell& CellNamed(const MasterServerDouble::Update& update, const std::string& column)
{
    static const Database::Cell kNone;
    for (const Database::UpdateCell& cell : update.cells)
        if (cell.column == column)
            return cell.cell;
    return kNone;
}

// Installs the host's kit and a clock the tests move by hand. The rig is a local of the test body,
// so it is destroyed before TearDown removes the kit its peers came from.
class MasterServerInterfaceTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        InstallHostNetKit();
        s_Now = 5000.0;
        MasterServerInterface::SetClock(TestClock);
    }
    void TearDown() override
    {
        MasterServerInterface::SetClock(nullptr);
        RemoveHostNetKit();
        ObjectTest::TearDown();
    }
};

TEST_F(MasterServerInterfaceTest, ARegistrationGoesOutOnceTheGamePeersConnectionIsAcceptedAndIsKeptFresh)
{
    MasterServerRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.StartServer(8));
    LogCapture log;
    rig.interface->RegisterHost("fish", "Room", "hi");
    EXPECT_TRUE(rig.masterServer.GetUpdates().empty()) << "not connected yet";
    // Event 3 follows the identifier that answers the first update, so once it is heard the double
    // has the row.
    ASSERT_TRUE(rig.StepUntil([&] { return rig.Heard("OnMasterServerEvent 3"); })) << log.Text();
    ASSERT_EQ(rig.masterServer.GetUpdates().size(), 1u);
    const MasterServerDouble::Update& first = rig.masterServer.GetUpdates()[0];
    EXPECT_EQ(first.table, "fish");
    EXPECT_EQ(first.mode, 1);
    EXPECT_FALSE(first.hasRowID);
    ASSERT_EQ(first.cells.size(), 8u);
    const char* const columns[] = {"NAT", "Game name", "Connected players", "Player limit", "Password protected",
                                   "IP address", "Port", "Comment"};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(first.cells[i].column, columns[i]);
    EXPECT_EQ(CellNamed(first, "NAT").number, 0.0);
    EXPECT_EQ(CellNamed(first, "Game name").text, "Room");
    // With 8 connections allowed and no client yet, the server adds itself to both numbers: 1
    // player of 9.
    EXPECT_EQ(CellNamed(first, "Connected players").number, 1.0) << "the server itself counts";
    EXPECT_EQ(CellNamed(first, "Player limit").number, 9.0);
    EXPECT_EQ(CellNamed(first, "Password protected").number, 0.0);
    // Whole slots of 16 bytes. No bytes at all pass too, so the check holds on a machine without
    // an address to list.
    EXPECT_EQ(CellNamed(first, "IP address").binary.size() % 16, 0u);
    EXPECT_EQ(CellNamed(first, "Port").number, rig.manager->GetLocalPort());
    EXPECT_EQ(CellNamed(first, "Comment").text, "hi");
    EXPECT_EQ(rig.interface->GetHostIdentifier(), 100);
    EXPECT_TRUE(log.Contains("Attempting to connect to master server at 127.0.0.1:" +
                             std::to_string(rig.masterServer.GetPort())));
    EXPECT_TRUE(log.Contains("registering a non-NAT assisted game as\n \"Room\", 1, 9, not password protected, \"hi\""));

    // The clock has not moved since the first call. The comment differs, so a second update could
    // not be put down to an unchanged row.
    rig.interface->RegisterHost("fish", "Room", "again");
    rig.Settle();
    EXPECT_EQ(rig.masterServer.GetUpdates().size(), 1u) << "a second registration within 2 s is ignored";

    // The same step of 11 s does send the changed row below. The silence here therefore comes from
    // the row being the same, not from the interval still running.
    s_Now += 11.0;
    rig.Settle();
    EXPECT_EQ(rig.masterServer.GetUpdates().size(), 1u) << "an unchanged row is not sent again";
    rig.manager->SetIncomingPassword("secret");
    s_Now += 11.0;
    ASSERT_TRUE(rig.StepUntil([&] { return rig.masterServer.GetUpdates().size() == 2; }));
    const MasterServerDouble::Update& second = rig.masterServer.GetUpdates()[1];
    // The update now names row 100, the identifier the first one was answered with, so it concerns
    // the existing row.
    EXPECT_TRUE(second.hasRowID);
    EXPECT_EQ(second.rowID, 100u);
    EXPECT_EQ(CellNamed(second, "Password protected").number, 1.0);

    // Clearing the password changes the row again and 11 s pass again, so the rate alone is what
    // holds the update back.
    rig.interface->SetUpdateRate(0);
    rig.manager->SetIncomingPassword("");
    s_Now += 11.0;
    rig.Settle();
    EXPECT_EQ(rig.masterServer.GetUpdates().size(), 2u) << "no updates at rate 0";

    rig.interface->UnregisterHost();
    ASSERT_TRUE(rig.StepUntil([&] { return !rig.masterServer.GetRemovals().empty(); }));
    // The double notes a removal as table and row with a slash between them.
    EXPECT_EQ(rig.masterServer.GetRemovals()[0], "fish/100");
    EXPECT_EQ(rig.interface->GetHostIdentifier(), -1);
}

TEST_F(MasterServerInterfaceTest, ADedicatedServerDoesNotCountItself)
{
    MasterServerRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.StartServer(8));
    ASSERT_TRUE(rig.ConnectClients(3));
    // Three clients on 8 connections: a dedicated server reports 3 of 8, any other counts itself
    // in both and reports 4 of 9.
    for (const bool dedicated : {true, false})
    {
        const size_t before = rig.masterServer.GetUpdates().size();
        rig.interface->SetDedicatedServer(dedicated);
        // Takes the clock past the 2 s in which a further registration is ignored; without it the
        // second round would register nothing.
        s_Now += 3.0;
        rig.interface->RegisterHost("fish", "Room", "");
        // The identifier is watched because event 3 stays on record from the first round.
        // UnregisterHost() sets it back to -1, so another value means a new answer.
        ASSERT_TRUE(rig.StepUntil([&] { return rig.interface->GetHostIdentifier() != -1; }));
        ASSERT_EQ(rig.masterServer.GetUpdates().size(), before + 1);
        const MasterServerDouble::Update& update = rig.masterServer.GetUpdates().back();
        EXPECT_EQ(CellNamed(update, "Connected players").number, dedicated ? 3.0 : 4.0);
        EXPECT_EQ(CellNamed(update, "Player limit").number, dedicated ? 8.0 : 9.0);
        rig.interface->UnregisterHost();
    }
    // Ending the session takes the registration away too.
    s_Now += 3.0;
    rig.interface->RegisterHost("fish", "Room", "");
    ASSERT_TRUE(rig.StepUntil([&] { return rig.interface->GetHostIdentifier() != -1; }));
    // The rounds above have left removals of their own, so the test waits for one more than there
    // are now.
    const size_t removals = rig.masterServer.GetRemovals().size();
    // Read before the session ends, because afterwards the interface is no longer registered and
    // has no identifier to compare with.
    const int identifier = rig.interface->GetHostIdentifier();
    rig.manager->Disconnect(200, true);
    ASSERT_TRUE(rig.StepUntil([&] { return rig.masterServer.GetRemovals().size() == removals + 1; }));
    EXPECT_EQ(rig.masterServer.GetRemovals().back(), "fish/" + std::to_string(identifier)) << "its own row";
    EXPECT_FALSE(rig.interface->IsRegistered());
}

TEST_F(MasterServerInterfaceTest, ARefusedRegistrationOrQuerySendsNothingAndSaysWhy)
{
    // Each case breaks a single condition. The server runs in the first two, so what is refused
    // there can only be the type or the name.
    struct Case
    {
        const char* type;
        const char* name;
        bool running;
        const char* heard;
        const char* message;
    };
    const Case cases[] = {
        {"", "Room", true, "OnMasterServerEvent 0", "Empty game type given during host registration, aborting"},
        {"fish", "", true, "OnMasterServerEvent 1", "Empty game name given during host registration, aborting"},
        {"fish", "Room", false, "OnMasterServerEvent 2", "It's not possible to register a host until it is running."},
    };
    for (const Case& c : cases)
    {
        MasterServerRig rig;
        ASSERT_TRUE(rig.started);
        if (c.running)
            ASSERT_TRUE(rig.StartServer(4));
        LogCapture log;
        rig.interface->RegisterHost(c.type, c.name, "");
        rig.Settle();
        // The whole record is compared, so exactly one message may have come, even after the
        // frames of Settle().
        EXPECT_EQ(s_Heard, std::vector<std::string>{c.heard});
        EXPECT_TRUE(log.Contains(c.message)) << c.heard;
        EXPECT_TRUE(rig.masterServer.GetClients().empty()) << c.heard << ": no connection was made";
    }
    MasterServerRig rig;
    LogCapture log;
    rig.interface->QueryHostList("");
    rig.Settle();
    EXPECT_TRUE(log.Contains("Empty game type given in QueryHostList(), aborting query."));
    EXPECT_TRUE(rig.masterServer.GetClients().empty());
}

// In a namespace whose one address besides loopback is 10.9.0.1: a server registers, the
// interface's own peer asks for the list, and a client connects to the host it lists.
std::string RegisterQueryAndConnect()
{
    // The outcome goes back as text: a failing step returns its own sentence, which then shows up
    // in the test's comparison and tells how far the run got.
    MasterServerRig rig;
    if (!rig.started || !rig.StartServer(4))
        return "the server did not start";
    rig.interface->RegisterHost("fish", "Room", "come in");
    if (!rig.StepUntil([&] { return rig.Heard("OnMasterServerEvent 3"); }))
        return "not registered";
    rig.interface->QueryHostList("fish");
    if (!rig.StepUntil([&] { return rig.Heard("OnMasterServerEvent 4"); }))
        return "no host list";
    if (rig.interface->GetHostList().size() != 1)
        return "hosts: " + std::to_string(rig.interface->GetHostList().size());
    // A copy, because the frames that follow belong to the interface too and the list is its own.
    const HostData host = rig.interface->GetHostList()[0];
    // The port and the GUID differ from run to run, so they are compared here and enter the text
    // as fixed words. The expected "1/5" is the server alone with its 4 connections plus itself.
    std::string text = host.gameType + " " + host.gameName + " " + std::to_string(host.connectedPlayers) + "/" +
                       std::to_string(host.playerLimit) + " " + (host.ip.size() == 1 ? host.ip[0] : "?") + " " +
                       (host.port == rig.manager->GetLocalPort() ? "own port" : "other port") + " " +
                       (host.guid == rig.manager->GetLocalGUID() ? "own guid" : "guid " + host.guid) + " \"" +
                       host.comment + "\"";
    rig.clients.push_back(CreateObjectFromCode<NetworkManager>());
    rig.clients.back()->ConnectToIPs(host.ip, host.port, 0, "");
    if (!rig.StepUntil([&] { return rig.manager->GetConnectionCount() == 1; }))
        return text + ", the client did not reach it";
    return text + ", connected";
}

TEST_F(MasterServerInterfaceTest, AQueryListsTheRegisteredHostAndItsAddressesReachIt)
{
    const NamespaceRun run =
        RunInNetworkNamespace({"ip link set lo up", "ip addr add 10.9.0.1/32 dev lo"}, RegisterQueryAndConnect);
    if (!run.skipReason.empty())
        GTEST_SKIP() << run.skipReason;
    EXPECT_EQ(run.output, "fish Room 1/5 10.9.0.1 own port own guid \"come in\", connected");
}

// A received packet made by hand. HandlePacket can be given it directly, with no connection and
// without a frame being run.
NetworkPacket Packet(const SystemAddress& sender, std::vector<uint8_t> data)
{
    NetworkPacket packet;
    packet.sender = sender;
    packet.data = std::move(data);
    return packet;
}

// A reply with the master server's four columns, the eight registration columns and the GUID.
Database::Table ReplyTable()
{
    Database::Table table;
    // Thirteen columns: 0 to 3 are the master server's, 4 to 11 the registration's and 12 the
    // GUID. They are named just "c0" to "c12", so a reader that went by name would find nothing.
    const Database::CellKind kinds[] = {Database::kNumeric, Database::kNumeric, Database::kNumeric, Database::kNumeric,
                                        Database::kNumeric, Database::kString,  Database::kNumeric, Database::kNumeric,
                                        Database::kNumeric, Database::kBinary,  Database::kNumeric, Database::kString,
                                        Database::kString};
    for (Database::CellKind kind : kinds)
        table.columns.push_back({"c" + std::to_string(table.columns.size()), kind});
    return table;
}

// One row for ReplyTable(). A port of 0 leaves the port's cell out altogether, and column 11, the
// comment, is never sent. addressBytes must be at least 8, the length of the first address; the
// second is written from 32 on.
Database::Row HostRow(const std::string& name, size_t addressBytes, double port, const std::string& guid)
{
    Database::Row row;
    // The cell comes by value, so number and text can be changed and used again for the next
    // column.
    const auto add = [&](uint32_t column, Database::Cell cell) {
        cell.isEmpty = false;
        row.cells.push_back({column, cell});
    };
    Database::Cell number;
    number.number = 1;
    add(4, number);
    Database::Cell text;
    text.text = name;
    add(5, text);
    number.number = 2;
    add(6, number);
    number.number = 6;
    add(7, number);
    number.number = 1;
    add(8, number);
    Database::Cell addresses;
    // Zeros first, so that the addresses end in zeros and unused slots are empty: 48 bytes give
    // two addresses and one empty slot, 17 give the first address and one byte too many.
    addresses.binary.assign(addressBytes, 0);
    const std::string first = "10.1.1.1", second = "10.1.1.2";
    std::copy(first.begin(), first.end(), addresses.binary.begin());
    if (addressBytes >= 32)
        std::copy(second.begin(), second.end(), addresses.binary.begin() + 16);
    add(9, addresses);
    if (port != 0)
    {
        number.number = port;
        add(10, number);
    }
    text.text = guid;
    add(12, text);
    return row;
}

// The message ID goes in front of the table, as in a packet that came from the master server.
std::vector<uint8_t> ReplyBytes(const Database::Table& table)
{
    NetBitStream message;
    message.WriteUInt8(Database::kIDQueryReply);
    Database::WriteTable(message, table);
    return message.GetData();
}

TEST_F(MasterServerInterfaceTest, ReplyRowsAreReadByPositionAndMalformedOnesAreSkipped)
{
    MasterServerRig rig;
    // The rows carry no game type. The "fish" expected in the hosts below is the one asked for
    // here.
    rig.interface->QueryHostList("fish");
    Database::Table table = ReplyTable();
    table.rows.push_back(HostRow("Good", 48, 25000, "77"));
    // Odd address bytes cost this row its addresses but not its place in the list. The three rows
    // after it each lack something a host must have and are left out, so two of five remain.
    table.rows.push_back(HostRow("Odd", 17, 25001, "78"));
    table.rows.push_back(HostRow("No port", 16, 0, "79"));
    table.rows.push_back(HostRow("", 16, 25002, "80"));
    table.rows.push_back(HostRow("No guid", 16, 25003, ""));
    LogCapture log;
    rig.interface->HandlePacket(Packet(Loopback(rig.masterServer.GetPort()), ReplyBytes(table)));
    EXPECT_EQ(s_Heard, std::vector<std::string>{"OnMasterServerEvent 4"});
    const std::vector<HostData>& hosts = rig.interface->GetHostList();
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].gameType, "fish");
    EXPECT_EQ(hosts[0].gameName, "Good");
    EXPECT_EQ(hosts[0].useNat, 1);
    EXPECT_EQ(hosts[0].connectedPlayers, 2);
    EXPECT_EQ(hosts[0].playerLimit, 6);
    EXPECT_TRUE(hosts[0].passwordProtected);
    EXPECT_EQ(hosts[0].ip, (std::vector<std::string>{"10.1.1.1", "10.1.1.2"})) << "up to the first empty slot";
    EXPECT_EQ(hosts[0].port, 25000);
    EXPECT_EQ(hosts[0].comment, "");
    EXPECT_EQ(hosts[0].guid, "77");
    EXPECT_EQ(hosts[1].gameName, "Odd");
    EXPECT_TRUE(hosts[1].ip.empty()) << "17 bytes are no whole slots";
    EXPECT_TRUE(log.Contains("Malformed data inside IP information packet. Size was 17.000000"));
    const std::string malformed = "Received malformed data in the host list from the master server";
    // Counted, since Contains() would be content with a single line for the three skipped rows.
    size_t skipped = 0;
    for (const LoggedMessage& message : log.Messages())
        skipped += message.text.find(malformed) != std::string::npos ? 1 : 0;
    EXPECT_EQ(skipped, 3u) << "no port, no name, no guid";

    // Columns of other kinds where the registration's are read: no row is taken.
    Database::Table wrong = ReplyTable();
    wrong.columns[9].kind = Database::kString;
    wrong.rows.push_back(HostRow("Good", 16, 25000, "77"));
    // Index 5 is the place in the row, not the column: HostRow adds columns 4, 5, 6, 7, 8 and 9 in
    // turn, so the sixth cell is the address. It gets text to suit the changed kind, which leaves
    // the kind as the one thing wrong.
    wrong.rows.back().cells[5].cell.binary.clear();
    wrong.rows.back().cells[5].cell.text = "10.1.1.1";
    rig.interface->HandlePacket(Packet(Loopback(rig.masterServer.GetPort()), ReplyBytes(wrong)));
    EXPECT_TRUE(rig.interface->GetHostList().empty());

    // More than 4 MB is not read at all; the list is emptied and the answer still counts.
    rig.interface->HandlePacket(Packet(Loopback(rig.masterServer.GetPort()), ReplyBytes(table)));
    // One ID byte and a body that is still one byte over the limit, so it is too large with or
    // without the ID. The reply handled just before put two hosts back, so the empty list below is
    // this packet's doing.
    std::vector<uint8_t> huge(MasterServerInterface::kMaximumReplyBytes + 2, 0);
    huge[0] = Database::kIDQueryReply;
    LogCapture hugeLog;
    rig.interface->HandlePacket(Packet(Loopback(rig.masterServer.GetPort()), huge));
    EXPECT_TRUE(rig.interface->GetHostList().empty());
    EXPECT_TRUE(hugeLog.Contains("it is dropped"));
}

TEST_F(MasterServerInterfaceTest, EveryOutcomeOfTheMasterServerReachesScriptsAndTheLog)
{
    // A null heard means that scripts are told nothing and the outcome shows in the log alone.
    struct Case
    {
        std::vector<uint8_t> packet;
        const char* heard;
        const char* message;
    };
    // Numbers go high byte first: after the ID 200, the bytes 0, 0, 1, 2 make 1 * 256 + 2 = 258.
    // The sizes in the "cut off" messages include the ID byte, so {200, 0, 0, 1} is 4 bytes. A
    // text has its length in front; the second one claims 6 characters and brings 5.
    const Case cases[] = {
        {{15}, "OnFailedToConnectToMasterServer 15", "Failed to connect to master server at 127.0.0.1"},
        {{16}, "OnFailedToConnectToMasterServer 16", "Already connected to the master server"},
        {{22}, "OnFailedToConnectToMasterServer 22", "Temporarily banned from the master server"},
        {{19}, "OnDisconnectedFromMasterServer 19", "Disconnected from master server"},
        {{20}, "OnDisconnectedFromMasterServer 20", "Connection with master server lost"},
        {{200, 0, 0, 1, 2}, "OnMasterServerEvent 3", "Received identifier 258 from master server"},
        {{200, 0, 0, 1}, nullptr, "Received a host identifier from the master server that is cut off (4 bytes)."},
        {{79}, nullptr, "Unkown game type"},
        {{80}, nullptr, "Incorrect master server password"},
        {{202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}, nullptr, "Message from master server: hello"},
        {{202, 0, 0, 0, 6, 'h', 'e', 'l', 'l', 'o'}, nullptr, "Received a message from the master server that is cut off"},
        {{201, 1, 2, 3}, nullptr, "Received a redirect from the master server that is cut off (4 bytes)."},
        {{99}, nullptr, "Unknown message from master server (127.0.0.1:"},
    };
    for (const Case& c : cases)
    {
        MasterServerRig rig;
        LogCapture log;
        rig.interface->HandlePacket(Packet(Loopback(rig.masterServer.GetPort()), c.packet));
        // Compared whole, so a message too many fails as well as a wrong one. The new rig of each
        // round has cleared the record.
        EXPECT_EQ(s_Heard, c.heard != nullptr ? std::vector<std::string>{c.heard} : std::vector<std::string>())
            << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message << " in: " << log.Text();
    }
}

TEST_F(MasterServerInterfaceTest, AFailedConnectionAttemptReachesScripts)
{
    MasterServerRig rig;
    ASSERT_TRUE(rig.StartServer(4));
    // Nothing answers at the port a shut-down double held.
    uint16_t silentPort = 0;
    {
        MasterServerDouble silent;
        ASSERT_TRUE(silent.Start());
        silentPort = silent.GetPort();
    }
    // Replaces the address of the rig's own double, which runs and would accept the connection.
    rig.interface->SetMasterServerAddress(Loopback(silentPort));
    rig.interface->RegisterHost("fish", "Room", "");
    // The wait is in real time: s_Now stands still throughout, and the message comes once the peer
    // has given up.
    ASSERT_TRUE(rig.StepUntil([&] { return rig.Heard("OnFailedToConnectToMasterServer 15"); }));
    EXPECT_FALSE(rig.interface->IsRegistered());
}

std::vector<uint8_t> Redirect(const SystemAddress& master, const SystemAddress& facilitator)
{
    std::vector<uint8_t> message = {201};
    for (const SystemAddress& address : {master, facilitator})
    {
        const uint32_t inverted = ~address.binaryAddress;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&inverted);
        message.insert(message.end(), bytes, bytes + 4);
        message.push_back(static_cast<uint8_t>(address.port >> 8));
        message.push_back(static_cast<uint8_t>(address.port & 0xFF));
    }
    return message;
}

TEST_F(MasterServerInterfaceTest, ARedirectMovesQueriesAndRegistrationsToTheNewMasterServer)
{
    // The two rounds take different ways: a server's registration goes over the game's peer, a
    // query over the interface's own. Each must follow the redirect by itself.
    for (const bool server : {false, true})
    {
        MasterServerRig rig;
        ASSERT_TRUE(rig.started);
        MasterServerDouble next;
        ASSERT_TRUE(next.Start());
        // Nothing has to listen there; the test only checks that the manager took the address
        // over.
        const SystemAddress facilitator = Loopback(50999);
        if (server)
        {
            ASSERT_TRUE(rig.StartServer(4));
            rig.interface->RegisterHost("fish", "Room", "");
            ASSERT_TRUE(rig.StepUntil([&] { return rig.Heard("OnMasterServerEvent 3"); }));
        }
        else
        {
            rig.interface->QueryHostList("fish");
            ASSERT_TRUE(rig.StepUntil([&] { return !rig.masterServer.GetQueries().empty(); }));
        }
        ASSERT_FALSE(rig.masterServer.GetClients().empty());
        LogCapture log;
        rig.masterServer.Send(rig.masterServer.GetClients().back(), Redirect(Loopback(next.GetPort()), facilitator));
        ASSERT_TRUE(rig.StepUntil([&] {
            // Frame() pumps the rig's own double and knows nothing of this one. Without the call
            // the second master server would never answer, and the wait would run to its end.
            next.Pump();
            // The test does not register or ask a second time, so what arrives here was sent again
            // by the interface itself.
            return server ? !next.GetUpdates().empty() : !next.GetQueries().empty();
        })) << (server ? "server" : "client") << ": " << log.Text();
        EXPECT_EQ(rig.interface->GetMasterServerAddress(), Loopback(next.GetPort()));
        EXPECT_EQ(rig.manager->GetFacilitatorAddress(false), facilitator);
        EXPECT_TRUE(log.Contains(server ? "Redirecting master server host updates to 127.0.0.1:"
                                        : "Redirecting master server host list queries to 127.0.0.1:"));
        EXPECT_TRUE(log.Contains("Changing facilitator location to 127.0.0.1:50999"));
        if (server)
            EXPECT_EQ(CellNamed(next.GetUpdates()[0], "Game name").text, "Room") << "the registration moved whole";
        else
            EXPECT_EQ(next.GetQueries()[0], "fish");
    }
}
// The host's kit, whose peers refuse to start or to connect while the test says so.
bool s_RefuseStartup = false;
// Both flags are read at each call and not when a peer is made, so a test can turn a peer that
// already exists to refusing and back. They are shared by all peers of RefusingKit.
bool s_RefuseConnect = false;

// A refused call returns false before it is forwarded, so the real peer behind it never learns of
// the attempt.
class RefusingPeer final : public ForwardingNetworkPeer
{
public:
    using ForwardingNetworkPeer::ForwardingNetworkPeer;
    bool Startup(uint16_t maxConnections, uint16_t port) override
    {
        return !s_RefuseStartup && ForwardingNetworkPeer::Startup(maxConnections, port);
    }
    bool Connect(const char* host, uint16_t port, const void* password, size_t passwordLength, int attempts,
                 int intervalMilliseconds) override
    {
        return !s_RefuseConnect &&
               ForwardingNetworkPeer::Connect(host, port, password, passwordLength, attempts, intervalMilliseconds);
    }
};

// Wraps each peer of the host's kit in a RefusingPeer and passes the rest on. It does not own the
// host's kit, which must outlive it.
class RefusingKit final : public INetworkKit
{
public:
    explicit RefusingKit(INetworkKit& kit) : m_Kit(kit) {}
    std::unique_ptr<INetworkPeer> CreatePeer() override { return std::make_unique<RefusingPeer>(m_Kit.CreatePeer()); }
    uint64_t GetTime() const override { return m_Kit.GetTime(); }
    bool ResolveHost(const char* name, std::string& dotted) const override { return m_Kit.ResolveHost(name, dotted); }

private:
    INetworkKit& m_Kit;
};

TEST_F(MasterServerInterfaceTest, APeerThatCannotStartOrConnectReachesScriptsAndHoldsNothingBack)
{
    INetworkKit* hostKit = GetNetworkKit();
    RefusingKit kit(*hostKit);
    // Set before the rig exists, so that the peers are made by this kit. The inner block destroys
    // the rig, and its peers with it, before the host's kit comes back.
    SetNetworkKit(&kit);
    {
        MasterServerRig rig;
        ASSERT_TRUE(rig.StartServer(4));
        LogCapture log;
        s_RefuseConnect = true;
        rig.interface->RegisterHost("fish", "Room", "");
        // No frame has run yet: a refused connect is reported from within RegisterHost. The number
        // tells the step that failed, here -5 for the game's peer; below, -3 is the query peer's
        // connect and -2 its start.
        EXPECT_TRUE(rig.Heard("OnFailedToConnectToMasterServer -5")) << "the game's peer refused to connect";
        EXPECT_TRUE(log.Contains("Internal error while attempting to connect to master server\n"));
        // Nothing waits for the refused attempt: the next registration goes out.
        s_RefuseConnect = false;
        // The clock has not moved since the refused call, so that call cannot have begun the 2 s
        // in which registrations are ignored.
        rig.interface->RegisterHost("fish", "Room", "");
        EXPECT_TRUE(rig.StepUntil([&] { return !rig.masterServer.GetUpdates().empty(); }));
        s_RefuseConnect = true;

        rig.interface->QueryHostList("fish");
        EXPECT_TRUE(rig.Heard("OnFailedToConnectToMasterServer -3")) << "the query peer refused to connect";
        s_RefuseConnect = false;
        s_RefuseStartup = true;
        // The query peer must be shut down for the next query to start one again and so meet the
        // refusal. Connecting is allowed again by now, which leaves the start as the only thing
        // that can fail.
        rig.interface->ShutdownQueryPeer();
        rig.interface->QueryHostList("fish");
        EXPECT_TRUE(rig.Heard("OnFailedToConnectToMasterServer -2")) << "the query peer did not start";
        s_RefuseStartup = false;
        // Nothing waits for the refused attempts: the next query goes out.
        rig.interface->QueryHostList("fish");
        EXPECT_TRUE(rig.StepUntil([&] { return !rig.masterServer.GetQueries().empty(); }));
    }
    // The flags outlive the test and would make later ones that use this kit fail. From the first
    // refusal on the checks are EXPECTs, so these lines are reached even if one of them fails.
    s_RefuseConnect = false;
    s_RefuseStartup = false;
    SetNetworkKit(hostKit);
}
} // namespace

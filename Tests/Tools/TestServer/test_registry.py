"""The server's rules, each played by clients on real loopback sockets against the running
server, with its events read back."""

import unittest

from harness import Client, ServerProcess


NO_REWARDS = {"dailyReward": "never"}


class UserIds(unittest.TestCase):
    def test_a_device_gets_a_fresh_id_from_the_counter_and_keeps_it(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            server.ok("set", policy={"firstUserId": 500})
            first, second = Client(server), Client(server)
            first.send("CS_RequestUserID", deviceId="phone-a", resolution="854x480")
            self.assertEqual(first.receive("SC_AllocUserID"), {"userId": 500})
            event = server.wait("userAllocated", conn=first.conn)
            self.assertEqual((event["fresh"], event["resolution"]),
                             (True, {"width": 854, "height": 480}))
            second.send("CS_RequestUserID", deviceId="phone-b", resolution="1366x768")
            self.assertEqual(second.receive("SC_AllocUserID"), {"userId": 501})
            first.send("CS_RequestUserID", deviceId="phone-a", resolution="854x480")
            self.assertEqual(first.receive("SC_AllocUserID"), {"userId": 500})
            self.assertFalse(server.wait("userAllocated", conn=first.conn)["fresh"])

    def test_a_request_when_no_id_is_left_is_refused_and_the_client_stays(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            client = Client(server)
            self.assertTrue(client.login(2**31 - 1)["new"])
            client.send("CS_RequestUserID", deviceId="phone-z", resolution="854x480")
            self.assertEqual(server.wait("refused", conn=client.conn, kind="CS_RequestUserID")["reason"],
                             "no user id is left")
            self.assertEqual(client.login(2**31 - 1)["new"], False, "the connection is still served")

    def test_a_resolution_without_the_separator_is_answered_and_warned_about(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            client = Client(server)
            client.send("CS_RequestUserID", deviceId="d", resolution="854*480")
            self.assertEqual(client.receive("SC_AllocUserID"), {"userId": 1})
            self.assertIn("not widthxheight", server.wait("warning", conn=client.conn)["reason"])


class Sessions(unittest.TestCase):
    def test_logins_are_per_connection_and_commits_need_one(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            a, b = Client(server), Client(server)
            b.send("CS_CommitScore", score=10)
            refused = server.wait("refused", conn=b.conn)
            self.assertEqual((refused["kind"], refused["reason"]), ("CS_CommitScore",
                                                                    "not logged in"))
            self.assertTrue(a.login(41)["new"])
            a.send("CS_CommitScore", score=250)
            self.assertEqual(server.wait("commit", conn=a.conn)["score"], 250)
            b.login(42)
            b.send("CS_CommitScore", score=7)
            server.wait("commit", conn=b.conn)
            registry = server.registry()
            self.assertEqual(registry["loggedIn"], {str(a.conn): 41, str(b.conn): 42})
            self.assertEqual({u["id"]: u["score"] for u in registry["users"]}, {41: 250, 42: 7})
            a.send("CS_GamePlayerLogout")
            server.wait("logout", conn=a.conn)
            a.send("CS_CommitScore", score=999)
            server.wait("refused", conn=a.conn, kind="CS_CommitScore")
            self.assertEqual({u["id"]: u["score"] for u in server.registry()["users"]},
                             {41: 250, 42: 7})
            b.close()
            self.assertEqual(server.wait("logout", conn=b.conn)["reason"], "disconnected")
            server.wait("disconnected", conn=b.conn)
            self.assertEqual(server.registry()["loggedIn"], {})

    def test_an_unknown_id_logs_in_or_is_refused_by_policy(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            server.ok("set", policy={"unknownLogin": "refuse"})
            client = Client(server)
            client.send("CS_GamePlayerLogin", userId=77)
            self.assertEqual(server.wait("refused", conn=client.conn)["reason"],
                             "user 77 is not known")
            client.send("CS_RequestRank")
            server.wait("refused", conn=client.conn, kind="CS_RequestRank")
            server.ok("set", policy={"unknownLogin": "accept"})
            client.send("CS_GamePlayerLogin", userId=-1)
            self.assertIn("not one the server gives",
                          server.wait("refused", conn=client.conn)["reason"])
            self.assertTrue(client.login(77)["new"])

    def test_several_clients_at_once_are_each_answered(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            clients = [Client(server) for _ in range(4)]
            for index, client in enumerate(clients):
                client.send("CS_RequestUserID", deviceId=f"device-{index}", resolution="1x1")
            for index, client in reversed(list(enumerate(clients))):
                self.assertEqual(client.receive("SC_AllocUserID"), {"userId": index + 1})
            for index, client in enumerate(clients):
                client.send("CS_GamePlayerLogin", userId=index + 1)
                client.send("CS_CommitScore", score=100 * index)
            # Each connection is read on its own: a rank asked for on one may be answered before
            # another connection's commit is read, unless every commit was handled first.
            for client in clients:
                server.wait("commit", conn=client.conn)
            for client in clients:
                client.send("CS_RequestRank")
            for index, client in enumerate(clients):
                self.assertEqual(client.receive("SC_ResponRank")["ownRank"], 4 - index)


def score_rows(count, top=10_000, step=10):
    return [{"id": 1000 + i, "name": f"P{i + 1}", "score": top - step * i} for i in range(count)]


class Ranking(unittest.TestCase):
    def rank_of(self, rows, own_score):
        with ServerProcess(policy=NO_REWARDS) as server:
            server.ok("scores", rows=rows)
            client = Client(server)
            client.login(1)
            client.send("CS_CommitScore", score=own_score)
            client.send("CS_RequestRank")
            return client.receive("SC_ResponRank")

    def test_the_reply_names_two_players_above_and_below_in_field_order(self):
        # rows score 10000, 9990, ...: a score of 9935 places the player after P7, so 8th.
        cases = [
            (1, [], 50, dict(ownRank=1, nameTwoAbove="", nameOneAbove="", nameOneBelow="",
                             nameTwoBelow="", scoreTwoAbove=0, scoreOneAbove=0,
                             scoreOneBelow=0, scoreTwoBelow=0)),
            (1, score_rows(3), 20_000, dict(ownRank=1, nameTwoAbove="", nameOneAbove="",
                                            nameOneBelow="P1", nameTwoBelow="P2",
                                            scoreOneBelow=10_000, scoreTwoBelow=9_990)),
            (2, score_rows(2), 9_995, dict(ownRank=2, nameTwoAbove="", nameOneAbove="P1",
                                           nameOneBelow="P2", nameTwoBelow="",
                                           scoreTwoAbove=0, scoreOneAbove=10_000,
                                           scoreOneBelow=9_990, scoreTwoBelow=0)),
            (7, score_rows(10), 9_945, dict(ownRank=7, nameTwoAbove="P5", nameOneAbove="P6",
                                            nameOneBelow="P7", nameTwoBelow="P8",
                                            scoreTwoAbove=9_960, scoreOneAbove=9_950,
                                            scoreOneBelow=9_940, scoreTwoBelow=9_930)),
            (57, score_rows(57), 9_445, dict(ownRank=57, nameTwoAbove="P55",
                                             nameOneAbove="P56", nameOneBelow="P57",
                                             nameTwoBelow="", scoreTwoAbove=9_460,
                                             scoreOneAbove=9_450, scoreOneBelow=9_440,
                                             scoreTwoBelow=0)),
        ]
        for rank, rows, own_score, expected in cases:
            with self.subTest(rank=rank, rows=len(rows)):
                reply = self.rank_of(rows, own_score)
                self.assertEqual(reply["ownName"], "Player1")
                for field, value in expected.items():
                    self.assertEqual(reply[field], value, field)

    def test_the_score_table_can_change_and_be_cleared_while_clients_stay(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            client = Client(server)
            client.login(1)
            client.send("CS_CommitScore", score=500)
            server.wait("commit")
            server.ok("scores", rows=score_rows(5))
            client.send("CS_RequestRank")
            self.assertEqual(client.receive("SC_ResponRank")["ownRank"], 6)
            server.ok("scores", rows=[{"id": 1002, "score": 100}], clear=True)
            client.send("CS_RequestRank")
            reply = client.receive("SC_ResponRank")
            self.assertEqual((reply["ownRank"], reply["nameOneBelow"], reply["nameTwoBelow"]),
                             (1, "P3", ""))

    def test_a_bad_score_row_changes_nothing(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            answer = server.command("scores", rows=[{"name": "ok", "score": 1},
                                                    {"name": "bad", "score": "high"}])
            self.assertEqual(answer["event"], "commandError")
            self.assertEqual(server.registry()["users"], [])


class Renames(unittest.TestCase):
    def test_renames_follow_the_rule_and_are_answered_one_or_zero(self):
        rule = {"minLength": 2, "maxLength": 4, "refused": ["Admin"], "unique": True}
        cases = [
            ("ab", 1), ("\u00e9\u00e9\u00e9\u00e9", 1), ("a", 0), ("abcde", 0), ("admin", 0),
            ("ADMIN", 0), ("Taken", 0), ("tAkEn", 0), ("a\nb", 0), ("a\u200bb", 0),
        ]
        with ServerProcess(policy=NO_REWARDS) as server:
            server.ok("set", policy={"rename": {**rule, "maxLength": 5}})
            other = Client(server)
            other.login(9)
            other.send("CS_RequestChangeName", newName="Taken")
            self.assertEqual(other.receive("SC_RequestChangeNameResp"), {"result": 1})
            server.ok("set", policy={"rename": rule})
            client = Client(server)
            client.login(10)
            for name, result in cases:
                with self.subTest(name=name):
                    client.send("CS_RequestChangeName", newName=name)
                    self.assertEqual(client.receive("SC_RequestChangeNameResp"),
                                     {"result": result})
                    event = server.wait("rename", conn=client.conn)
                    self.assertEqual((event["name"], event["accepted"]), (name, result == 1))
            client.send("CS_RequestRank")
            self.assertEqual(client.receive("SC_ResponRank")["ownName"],
                             "\u00e9\u00e9\u00e9\u00e9")

    def test_without_uniqueness_two_players_may_share_a_name(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            server.ok("set", policy={"rename": {"unique": False}})
            for user_id in (1, 2):
                client = Client(server)
                client.login(user_id)
                client.send("CS_RequestChangeName", newName="Same")
                self.assertEqual(client.receive("SC_RequestChangeNameResp"), {"result": 1})

    def test_a_rename_before_login_is_answered_zero(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            client = Client(server)
            client.send("CS_RequestChangeName", newName="Early")
            self.assertEqual(client.receive("SC_RequestChangeNameResp"), {"result": 0})
            server.wait("refused", conn=client.conn, kind="CS_RequestChangeName")

    def test_a_broken_rule_is_refused_and_the_old_one_kept(self):
        with ServerProcess(policy=NO_REWARDS) as server:
            for policy in ({"rename": {"minLength": 5, "maxLength": 2}},
                           {"rename": {"refused": "x"}}, {"dailyReward": "sometimes"},
                           {"firstUserId": -1}, {"nope": 1}):
                with self.subTest(policy=policy):
                    self.assertEqual(server.command("set", policy=policy)["event"],
                                     "commandError")
            client = Client(server)
            client.login(1)
            client.send("CS_RequestChangeName", newName="x" * 12)
            self.assertEqual(client.receive("SC_RequestChangeNameResp"), {"result": 1})


class DailyRewards(unittest.TestCase):
    def logins(self, policy, days):
        """Logs user 5 in once per listed day; gives, per login, whether it was rewarded."""
        rewarded = []
        with ServerProcess(policy=NO_REWARDS) as server:
            server.ok("set", policy={"dailyReward": policy})
            for day in days:
                server.ok("clock", date=day)
                client = Client(server)
                client.login(5)
                client.send("CS_RequestRank")
                kinds = client.kinds_until("SC_ResponRank")
                rewarded.append(kinds == ["SC_RewardDaily", "SC_ResponRank"])
                self.assertIn(kinds, (["SC_ResponRank"], ["SC_RewardDaily", "SC_ResponRank"]))
                client.close()
                server.wait("disconnected", conn=client.conn)
        return rewarded

    def test_the_reward_follows_the_policy_and_the_clock(self):
        days = ["2027-03-01", "2027-03-01", "2027-03-02", "2027-03-02", "2027-03-04"]
        cases = [
            ("never", [False] * 5),
            ("everyLogin", [True] * 5),
            ("firstLoginOfDay", [True, False, True, False, True]),
        ]
        for policy, expected in cases:
            with self.subTest(policy=policy):
                self.assertEqual(self.logins(policy, days), expected)


if __name__ == "__main__":
    unittest.main()

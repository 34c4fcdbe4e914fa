#!/usr/bin/env python3
"""Every tool a user runs answers -h and --help with its usage on standard output and exit
status 0, and an unknown flag with the same usage on standard error and exit status 2. The player
answers every form of its help flag (any letter case) with its usage alone and exit status 0,
before its host starts: no line of the host's own.

    tool_usage.py --player PLAYER TOOL...
"""

import os
import subprocess
import sys


def run(program, *arguments):
    return subprocess.run([program, *arguments], capture_output=True, text=True, timeout=60)


def check_player(player, failures):
    answers = {form: run(player, form) for form in ["-h", "-H", "-help", "--help", "-HELP", "--Help"]}
    usage = answers["--help"].stdout
    for form, answer in answers.items():
        if answer.returncode != 0 or answer.stderr or answer.stdout != usage:
            failures.append("vorta-player %s: status %d, standard output %r, standard error %r" %
                            (form, answer.returncode, answer.stdout[:120], answer.stderr[:120]))
    host_lines = [line for line in usage.split("\n") if line.startswith("->") or line.startswith("Vorta player:")]
    if not usage.startswith("usage: vorta-player") or host_lines:
        failures.append("vorta-player --help prints more than its usage: %r" % (host_lines or usage[:120]))


def main(arguments):
    failures = []
    if arguments[:1] != ["--player"] or len(arguments) < 2:
        sys.stderr.write("usage: tool_usage.py --player PLAYER TOOL...\n")
        return 2
    check_player(arguments[1], failures)
    for program in arguments[2:]:
        name = os.path.basename(program)
        help_run = run(program, "--help")
        usage = help_run.stdout
        if help_run.returncode != 0 or help_run.stderr or not usage.startswith("usage: " + name):
            failures.append("%s --help: status %d, standard output %r, standard error %r" %
                            (name, help_run.returncode, usage[:120], help_run.stderr[:120]))
        # A refusal may add a line of its own after the usage (as argparse does).
        cases = [(["-h"], 0, usage, None), (["--no-such-flag", "a", "b"], 2, "", usage), (["-x", "a", "b", "c"], 2, "", usage)]
        # A tool of commands ("usage: vorta-texture-tool decode ...") refuses the flag after its command too.
        words = usage.split()
        if len(words) > 2 and words[2].isalpha() and words[2].islower():
            cases.append(([words[2], "--no-such-flag", "a", "b"], 2, "", usage))
        for arguments, status, out, err in cases:
            answer = run(program, *arguments)
            error_ok = answer.stderr == "" if err is None else answer.stderr.startswith(err.split("\n")[0])
            if (answer.returncode, answer.stdout) != (status, out) or not error_ok:
                failures.append("%s %s: status %d (not %d), standard output %r, standard error %r" %
                                (name, " ".join(arguments), answer.returncode, status, answer.stdout[:120],
                                 answer.stderr[:120]))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

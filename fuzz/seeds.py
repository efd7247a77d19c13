#!/usr/bin/env python3
"""Writes fuzz/corpus/<target>/ from the JSON replies that the tests themselves use.

Run from the source root: python3 fuzz/seeds.py. Each raw string literal of tests/*_test.cpp
(adjacent literals joined) that parses as JSON is offered to every target whose keys it holds;
a target keeps at most LIMIT of them, shortest first. A few seeds per target are written here
by hand where the tests hold none of the needed shape (paths, settings files)."""

import hashlib
import json
import pathlib
import re

LIMIT = 24
ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"

# target -> the keys one of which a reply must hold
TARGETS = {
    "fuzz_login_list": ["LoginRecords"],
    "fuzz_ext_relation": ["LoginRecExtRelation"],
    "fuzz_work_headers": ["WorkHeaders"],
    "fuzz_work_types": ["WorkTypes"],
    "fuzz_work_subgroups": ["WorkSubGroups"],
    "fuzz_work_categories": ["WorkGroups"],
    "fuzz_work_status": ["WorkStatus"],
    "fuzz_auto_login": ["AutoLogon"],
    "fuzz_shifts": ["ShiftTemplates", "ShiftTemplateEmployees"],
    "fuzz_used_items": ["UsedItems"],
    "fuzz_logon": ["Logon", "Token", "Expire"],
    "fuzz_employees": ["Employees", "UserRights"],
    "fuzz_response": ["MultiResponse", "Response", "ResponsId"],
    "fuzz_logmask": ["Token", "UserPassword", "Password", "token", "PASSWORD"],
    "fuzz_envelope": ["Result", "Post", "Response", "ResponseMessages"],
    "fuzz_bo_customers": ["Customers", "SalesInvoice", "PaymentTerms", "EconomicLayouts"],
    "fuzz_bo_salary": ["SalaryList", "SalaryBalanceList", "CurrentSalaryBalance", "SalaryHolidays",
                       "WorkingAgreements"],
    "fuzz_bo_mail": ["MailTemplates", "WorkStatusMailTemplates", "EmailJobList", "EmailMessages"],
    "fuzz_bo_inventory": ["Items", "ItemUnits"],
    "fuzz_bo_company": ["Company", "AppModules"],
    "fuzz_bo_dimensions": ["Dimensions"],
    "fuzz_bo_pos": ["POSSettings"],
}

HAND = {
    # Strings past the few kilobytes from which ParseJson reads them from the text, with escapes,
    # a surrogate pair, a bad escape, and a long member name.
    "fuzz_json_parse": [
        '{"Result":{"Items":[{"ID":1,"Name":"x"}]}}',
        '{"a":"' + "a" * 5000 + '"}',
        '{"a":"' + "b" * 4100 + '\\n\\u00e9\\"' + "c" * 10 + '"}',
        '["' + "x" * 4096 + '\\ud83d\\ude00"]',
        '{"k":"' + "y" * 4200 + '\\q"}',
        '{"z":1,"a":[true,null,1.5e3,-0.0],"m":{"' + "n" * 4500 + '":2}}',
    ],
    "fuzz_findvalue": [
        "Result.Items[0].ID\n" + '{"Result":{"Items":[{"ID":1},{"ID":2}]}}',
        "Result.Items[1]\n" + '{"Result":{"Items":[{"ID":1},[2,3]]}}',
        "[0][1]\n[[1,2],[3]]",
        "a..b\n{\"a\":{\"\":{\"b\":1}}}",
        "Result.LastRecord",
        "Result.Items[2]",
        "[0]",
        "a.b[18446744073709551616]",
    ],
    "fuzz_settings": [
        "[NORVANE]\nServerAddress=http://srv:8080/api/\nUseSSL=1\nUserID=anna\nUserPassword=pw\n"
        "ClientKey=CK-1\n[Settings]\nShowInfoScreen=1\nDebugMode=0\nUIWaitTimer=5\n"
        "[STYLE]\nStyleBook=StyleBook1\n[ScreenOrientation]\nPortrait=1\nLandscape=0\n"
        "InvertedPortrait=0\nInvertedLandscape=0\n",
        b"\xef\xbb\xbfgarbage\r\n=orphan\r\n[[x\r\n[NORVANE]\r\nServerAddress=http://h/a;b,c=d\r\n",
        "[NORVANE]\nClientKey =  k3  \nClientKey=b\n[SETTINGS]\nUIWaitTimer=2147483647\n",
        "[Settings]\nDebugMode=1\n[NORVANE]\n[SETTINGS]\nUIWaitTimer=-6\n",
        b"[NORVANE]\nUserID=T\xc3\xb3rshavn \xc3\xb0\nUserPassword=tdp1:broken\nClientKey=T\xf3rshavn\n",
        "; comment\n[Site]\nProxy=keep me\n[NORVANE]\nUseSSL=\n",
    ],
    "fuzz_envelope": [
        "Employees\n" + '{"Result":{"Employees":{"Items":[{"ID":1,"EmplID":"demo"}]}}}',
        "A.B\n" + '{"Post":{"A":{"B":{"Items":[]}}}}',
        "X\n[1,{\"a\":2}]",
        "WorkHeaders\n" + '{"Result":{"WorkHeaders":{"Items":[{"ID":1}]},"LastRecord":17}}',
    ],
    "fuzz_shifts": ["T\n" + '{"Result":{"ShiftTemplates":{"Items":[{"ID":1,"ScheduledStart":0.25}]}}}',
                    "E\n" + '{"Result":{"ShiftTemplateEmployees":{"Items":[{"RecID":1,"EmplID":"a"}]}}}'],
    "fuzz_employees": ["R\n" + '{"Result":{"UserRights":{"Items":[{"ObjectName":"TFormTidora","Rights":255}]}}}'],
}


# The stand-in's demo rows (simulator/data), a few per list, as the replies it sends.
DEMO = {
    "fuzz_login_list": ("clockings", "LoginRecords"),
    "fuzz_ext_relation": ("clockings", "LoginRecExtRelation"),
    "fuzz_work_headers": ("works", "WorkHeaders"),
    "fuzz_work_types": ("works", "WorkTypes"),
    "fuzz_work_subgroups": ("works", "WorkSubGroups"),
    "fuzz_work_categories": ("works", "WorkGroups"),
    "fuzz_auto_login": ("clockings", "AutoLogon"),
    "fuzz_shifts": ("shifts", "ShiftTemplates"),
    "fuzz_used_items": ("shifts", "UsedItems"),
    "fuzz_employees": ("users", "Employees"),
}


# The stand-in's back-office demo rows (simulator/data/backoffice.json): one reply per list, under
# the list's name on the wire.
BACK_OFFICE_DEMO = {
    "fuzz_bo_customers": ["Customers", "SalesInvoice", "PaymentTerms", "EconomicLayouts"],
    "fuzz_bo_salary": ["SalaryList", "SalaryBalanceList", "CurrentSalaryBalance", "SalaryHolidays",
                       ("SalaryAgreements", "WorkingAgreements"), "WorkingAgreements"],
    "fuzz_bo_mail": ["MailTemplates", "WorkStatusMailTemplates", "EmailJobList", "EmailMessages"],
    "fuzz_bo_inventory": ["Items", "ItemUnits"],
    "fuzz_bo_company": ["Company", "AppModules"],
    "fuzz_bo_dimensions": ["Dimensions"],
    "fuzz_bo_pos": ["POSSettings"],
}


def back_office_replies(target):
    data = json.loads((ROOT / "simulator" / "data" / "backoffice.json").read_text(encoding="utf-8"))
    replies = []
    for entry in BACK_OFFICE_DEMO.get(target, []):
        member, name = entry if isinstance(entry, tuple) else (entry, entry)
        replies.append(json.dumps({"Result": {name: {"Items": data[member]}}}, ensure_ascii=False,
                                  separators=(",", ":")))
    return replies


def demo_reply(target):
    data_file, name = DEMO[target]
    rows = json.loads((ROOT / "simulator" / "data" / (data_file + ".json")).read_text(encoding="utf-8"))[name]
    return json.dumps({"Result": {name: {"Items": rows[:5]}}}, ensure_ascii=False, separators=(",", ":"))


def literals(text):
    """The raw string literals of a source file, adjacent ones joined."""
    out = []
    pattern = re.compile(r'R"\((.*?)\)"', re.S)
    pos = 0
    current = None
    last_end = None
    for m in pattern.finditer(text):
        between = text[last_end:m.start()] if last_end is not None else None
        if current is not None and between is not None and between.strip() == "":
            current += m.group(1)
        else:
            if current is not None:
                out.append(current)
            current = m.group(1)
        last_end = m.end()
    if current is not None:
        out.append(current)
    return out


def main():
    replies = set()
    for source in sorted((ROOT / "tests").glob("*_test.cpp")):
        for lit in literals(source.read_text(encoding="utf-8", errors="replace")):
            try:
                json.loads(lit)
            except ValueError:
                continue
            if len(lit) <= 16384:
                replies.add(lit)
    for target, keys in TARGETS.items():
        chosen = sorted((r for r in replies if any('"%s"' % k in r for k in keys)), key=lambda r: (len(r), r))
        demo = ([demo_reply(target)] if target in DEMO else []) + back_office_replies(target)
        write(target, chosen[:LIMIT] + demo + HAND.get(target, []))
    for target, seeds in HAND.items():
        if target not in TARGETS:
            write(target, seeds)


def write(target, seeds):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for seed in seeds:
        data = seed.encode("utf-8", errors="surrogateescape") if isinstance(seed, str) else seed
        (folder / hashlib.sha1(data).hexdigest()[:16]).write_bytes(data)
    print(f"{target}: {len(seeds)} seeds")


if __name__ == "__main__":
    main()

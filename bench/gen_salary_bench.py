#!/usr/bin/python3
"""Writes the salary benchmark inputs into the folder given as the only argument:

  salary.xlsx   20,000 rows x 8 columns (openpyxl, write-only mode)
  salary.xls    the same rows (xlwt)
  salary.txt    100,000 salary lines of 8 fields, GBK, CR LF (the sheet the check runs on)
  salary-awk.txt the same 100,000 rows as a '|' file for awk

Columns: account (digits, as text), name, amount, ID number, phone (digits), branch, remark,
date (text).
"""
import os
import random
import sys

import openpyxl
import xlwt

OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
rng = random.Random(20260305)
SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
GIVEN = "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂"
BRANCHES = ["朝阳支行", "海淀支行", "西城支行", "浦东分行", "天河支行", "南山支行"]


def row(i):
    return [
        "622202%013d" % (i * 7919 % 10**13),
        rng.choice(SURNAMES) + rng.choice(GIVEN) + rng.choice(GIVEN),
        round(rng.uniform(1000, 30000), 2),
        "1101051990%02d%02d%04d" % (rng.randint(1, 12), rng.randint(1, 28), i % 10000),
        "13%09d" % rng.randint(0, 10**9 - 1),
        rng.choice(BRANCHES),
        "工资%d月" % (i % 12 + 1),
        "2026-03-%02d" % (i % 28 + 1),
    ]


xlsx_rows = [row(i) for i in range(20000)]
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("Salary")
for r in xlsx_rows:
    ws.append(r)
wb.save(os.path.join(OUT, "salary.xlsx"))

wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Salary")
for i, r in enumerate(xlsx_rows):
    for j, v in enumerate(r):
        ws.write(i, j, v)
wb.save(os.path.join(OUT, "salary.xls"))

lines = ["|".join(str(v) for v in row(i)) + "|" for i in range(100000)]
data = ("\r\n".join(lines) + "\r\n").encode("gbk")
for name in ("salary.txt", "salary-awk.txt"):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)

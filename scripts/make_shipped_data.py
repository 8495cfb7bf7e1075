#!/usr/bin/python3
"""Regenerates the data files shipped beside the executable (data/ of the repository).

Usage: make_shipped_data.py [OUTDIR]   (default: the repository's data/)

Writes ProvinceCode.ini, CityCode.ini, BankType.ini, BankCode.ini, Remark.ini, Config.ini,
Help.txt and Update.ini in code page 936 without byte-order mark, CR LF after every line. The
output is the same on every run (fixed seed). PayeeAcccount.ini is not shipped: the program
creates it empty at its first start.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import refdata_tables  # noqa: E402

SEED = 1016
SHIPPED_BRANCHES = 5000

UPDATE_HOST = "http://update.tervanebank.com.cn/software/vavodozidirarer/"
UPDATE_LINES = [
    "UPDATEURL_APP=" + UPDATE_HOST + "update.inf",
    "UPDATEURL_CONFIG=" + UPDATE_HOST + "config/update.inf",
]

HELP_LINES = """\
Tervane银行网上银行助手 使用说明

本程序帮助企业客户制作代发工资文件和批量转账文件。文件生成后，请登录Tervane银行企业网上银行，在相应的批量业务功能中上传。本程序不连接网上银行，所有数据都保存在本机的程序目录中。

一、代发工资文件
1. 主窗口点击"代发工资文件"打开代发工资界面。表格各列（如账号、姓名、金额、备注）由银行提供的配置文件Config.ini决定。
2. 录入：在表格中直接输入，每行一名员工。"增加"(Ins)在当前行下方插入空行，"删除"(Ctrl+D)删除当前行，"新建"(Ctrl+N)清空表格。
3. 导入："导入标准文件"读入文本文件，每行一名员工，各栏之间及行尾用"|"分隔，例如：6222020200001234567|张三|5000.00|工资|
   "导入Excel文件"读入工作簿的第一个工作表，从第1行、第1列起按表格列的顺序读取；表头行请先删除，账号列请设为文本格式，以免长数字被改写。
4. 检验：自动删除空行并给各行编号，然后逐格检查：任何一格都不能为空；账号只能由数字组成；金额必须是有效数字（如 5000 或 5000.00，不能带千分位逗号）。发现错误时提示"第X行,Y列,..."，请改正后再次检验。检验通过后，状态栏显示记录条数和总金额。
5. 保存：检验通过后选择保存位置，默认文件名为"代发工资_年月日_时分秒.txt"，保存后提示"保存成功"。同名文件将被直接覆盖。

二、批量转账文件
1. 主窗口点击"批量转账文件"打开批量转账界面。
2. 在左侧"收款方信息"中依次填写收款方账号、收款方名称、省份、地市、收款银行、收款方开户行、金额和付款用途：
   选择省份后，地市列表列出该省的地市；选好地市和收款银行后，开户行列表列出该银行在该地市的网点。
   也可点击开户行右侧的按钮打开"网点查询"，输入开户行名称中的关键字查询，多个关键字用"+"分隔（如"工商+朝阳"），选中结果后点"确定"，省份、地市、收款银行和开户行即自动选好。
   收款方账号列表中保存着以前付过款的收款人，选中后自动填入收款方名称和开户行。
   付款用途可从列表中选择常用用途，也可直接输入，但不能含有"|"。
3. "增加"把填写的收款方加入右侧列表，同时记入收款人账号列表；账号和金额都相同的记录会先询问是否继续添加。"编辑"用填写的内容修改选中的记录，"删除"删除选中的记录，"复位"清空左侧填写的内容。双击列表中的记录可把它调回左侧修改。
4. "检验"：每批最多200条记录，超过时不能保存；单笔金额在20000.00元及以上的记录会提示条数，请仔细核对。
5. "保存"：默认文件名为"批量转账_日期.txt"，文件已存在时询问是否覆盖。"导入"读入以前保存的批量转账文件继续编辑（当前列表将被替换），"新建"清空列表。

三、收款人账号
主窗口的"设置收款人账号"（或批量转账界面账号右侧的按钮）列出已保存的收款人，可删除不再使用的收款人。"刷新"重新显示列表，"返回"回到原来的界面。

四、更新
"帮助"菜单的"更新主程序"从Tervane银行的更新服务器下载新版程序，"更新配置文件"下载最新的省份、地市、银行及网点、付款用途和代发工资配置文件。更新时请保持网络畅通，按向导提示操作；新的数据文件在程序下次启动时生效。

按F1可随时打开本说明。如有疑问，请联系Tervane银行客户服务热线或您的客户经理。
""".splitlines()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    os.makedirs(outdir, exist_ok=True)
    files = refdata_tables.reference_files(SEED, SHIPPED_BRANCHES)
    files["Help.txt"] = HELP_LINES
    files["Update.ini"] = UPDATE_LINES
    for name, lines in files.items():
        refdata_tables.write_gbk(os.path.join(outdir, name), lines)
    return 0


if __name__ == "__main__":
    sys.exit(main())

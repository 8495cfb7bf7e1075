"""Reference tables and the branch generator shared by make_shipped_data.py and gen_refdata.py.

Code scheme:
- provinces: the 6-digit administrative division code (110000 北京市);
- cities: the 4-digit city part of the administrative code (1101 北京市, 4403 深圳市), with the
  province's 6-digit code as its province code;
- bank types: the 3-digit bank type code of the national payment system (102 中国工商银行);
- branches: 12 digits = bank type (3) + city code (4) + branch number (4) + check digit (1),
  the check digit being the Luhn digit of the first eleven. The transfer code of a branch is the
  code of its bank's main office (营业部) in the same city, the branch it clears through; the
  spare field stays empty.

Everything is generated from these tables with a fixed seed, so the output is the same on every
run. Standard library only.
"""

import random

# code, name, short name used inside branch names of the provincial head offices
PROVINCES = [
    ("110000", "北京市"), ("120000", "天津市"), ("130000", "河北省"), ("140000", "山西省"),
    ("150000", "内蒙古自治区"), ("210000", "辽宁省"), ("220000", "吉林省"),
    ("230000", "黑龙江省"), ("310000", "上海市"), ("320000", "江苏省"), ("330000", "浙江省"),
    ("340000", "安徽省"), ("350000", "福建省"), ("360000", "江西省"), ("370000", "山东省"),
    ("410000", "河南省"), ("420000", "湖北省"), ("430000", "湖南省"), ("440000", "广东省"),
    ("450000", "广西壮族自治区"), ("460000", "海南省"), ("500000", "重庆市"),
    ("510000", "四川省"), ("520000", "贵州省"), ("530000", "云南省"), ("540000", "西藏自治区"),
    ("610000", "陕西省"), ("620000", "甘肃省"), ("630000", "青海省"),
    ("640000", "宁夏回族自治区"), ("650000", "新疆维吾尔自治区"), ("710000", "台湾省"),
    ("810000", "香港特别行政区"), ("820000", "澳门特别行政区"),
]

# Prefecture-level divisions: "code name[/short name]"; the short name (used in branch names)
# defaults to the name without its 市, 地区 or 盟 suffix.
CITIES_TEXT = """
1101 北京市
1201 天津市
1301 石家庄市 1302 唐山市 1303 秦皇岛市 1304 邯郸市 1305 邢台市 1306 保定市 1307 张家口市
1308 承德市 1309 沧州市 1310 廊坊市 1311 衡水市
1401 太原市 1402 大同市 1403 阳泉市 1404 长治市 1405 晋城市 1406 朔州市 1407 晋中市 1408 运城市
1409 忻州市 1410 临汾市 1411 吕梁市
1501 呼和浩特市 1502 包头市 1503 乌海市 1504 赤峰市 1505 通辽市 1506 鄂尔多斯市 1507 呼伦贝尔市
1508 巴彦淖尔市 1509 乌兰察布市 1522 兴安盟 1525 锡林郭勒盟 1529 阿拉善盟
2101 沈阳市 2102 大连市 2103 鞍山市 2104 抚顺市 2105 本溪市 2106 丹东市 2107 锦州市 2108 营口市
2109 阜新市 2110 辽阳市 2111 盘锦市 2112 铁岭市 2113 朝阳市 2114 葫芦岛市
2201 长春市 2202 吉林市 2203 四平市 2204 辽源市 2205 通化市 2206 白山市 2207 松原市 2208 白城市
2224 延边朝鲜族自治州/延边
2301 哈尔滨市 2302 齐齐哈尔市 2303 鸡西市 2304 鹤岗市 2305 双鸭山市 2306 大庆市 2307 伊春市
2308 佳木斯市 2309 七台河市 2310 牡丹江市 2311 黑河市 2312 绥化市 2327 大兴安岭地区
3101 上海市
3201 南京市 3202 无锡市 3203 徐州市 3204 常州市 3205 苏州市 3206 南通市 3207 连云港市 3208 淮安市
3209 盐城市 3210 扬州市 3211 镇江市 3212 泰州市 3213 宿迁市
3301 杭州市 3302 宁波市 3303 温州市 3304 嘉兴市 3305 湖州市 3306 绍兴市 3307 金华市 3308 衢州市
3309 舟山市 3310 台州市 3311 丽水市
3401 合肥市 3402 芜湖市 3403 蚌埠市 3404 淮南市 3405 马鞍山市 3406 淮北市 3407 铜陵市 3408 安庆市
3410 黄山市 3411 滁州市 3412 阜阳市 3413 宿州市 3415 六安市 3416 亳州市 3417 池州市 3418 宣城市
3501 福州市 3502 厦门市 3503 莆田市 3504 三明市 3505 泉州市 3506 漳州市 3507 南平市 3508 龙岩市
3509 宁德市
3601 南昌市 3602 景德镇市 3603 萍乡市 3604 九江市 3605 新余市 3606 鹰潭市 3607 赣州市 3608 吉安市
3609 宜春市 3610 抚州市 3611 上饶市
3701 济南市 3702 青岛市 3703 淄博市 3704 枣庄市 3705 东营市 3706 烟台市 3707 潍坊市 3708 济宁市
3709 泰安市 3710 威海市 3711 日照市 3713 临沂市 3714 德州市 3715 聊城市 3716 滨州市 3717 菏泽市
4101 郑州市 4102 开封市 4103 洛阳市 4104 平顶山市 4105 安阳市 4106 鹤壁市 4107 新乡市 4108 焦作市
4109 濮阳市 4110 许昌市 4111 漯河市 4112 三门峡市 4113 南阳市 4114 商丘市 4115 信阳市 4116 周口市
4117 驻马店市
4201 武汉市 4202 黄石市 4203 十堰市 4205 宜昌市 4206 襄阳市 4207 鄂州市 4208 荆门市 4209 孝感市
4210 荆州市 4211 黄冈市 4212 咸宁市 4213 随州市 4228 恩施土家族苗族自治州/恩施
4301 长沙市 4302 株洲市 4303 湘潭市 4304 衡阳市 4305 邵阳市 4306 岳阳市 4307 常德市 4308 张家界市
4309 益阳市 4310 郴州市 4311 永州市 4312 怀化市 4313 娄底市 4331 湘西土家族苗族自治州/湘西
4401 广州市 4402 韶关市 4403 深圳市 4404 珠海市 4405 汕头市 4406 佛山市 4407 江门市 4408 湛江市
4409 茂名市 4412 肇庆市 4413 惠州市 4414 梅州市 4415 汕尾市 4416 河源市 4417 阳江市 4418 清远市
4419 东莞市 4420 中山市 4451 潮州市 4452 揭阳市 4453 云浮市
4501 南宁市 4502 柳州市 4503 桂林市 4504 梧州市 4505 北海市 4506 防城港市 4507 钦州市 4508 贵港市
4509 玉林市 4510 百色市 4511 贺州市 4512 河池市 4513 来宾市 4514 崇左市
4601 海口市 4602 三亚市 4603 三沙市 4604 儋州市
5001 重庆市
5101 成都市 5103 自贡市 5104 攀枝花市 5105 泸州市 5106 德阳市 5107 绵阳市 5108 广元市 5109 遂宁市
5110 内江市 5111 乐山市 5113 南充市 5114 眉山市 5115 宜宾市 5116 广安市 5117 达州市 5118 雅安市
5119 巴中市 5120 资阳市 5132 阿坝藏族羌族自治州/阿坝 5133 甘孜藏族自治州/甘孜
5134 凉山彝族自治州/凉山
5201 贵阳市 5202 六盘水市 5203 遵义市 5204 安顺市 5205 毕节市 5206 铜仁市
5223 黔西南布依族苗族自治州/黔西南 5226 黔东南苗族侗族自治州/黔东南
5227 黔南布依族苗族自治州/黔南
5301 昆明市 5303 曲靖市 5304 玉溪市 5305 保山市 5306 昭通市 5307 丽江市 5308 普洱市 5309 临沧市
5323 楚雄彝族自治州/楚雄 5325 红河哈尼族彝族自治州/红河 5326 文山壮族苗族自治州/文山
5328 西双版纳傣族自治州/西双版纳 5329 大理白族自治州/大理 5331 德宏傣族景颇族自治州/德宏
5333 怒江傈僳族自治州/怒江 5334 迪庆藏族自治州/迪庆
5401 拉萨市 5402 日喀则市 5403 昌都市 5404 林芝市 5405 山南市 5406 那曲市 5425 阿里地区
6101 西安市 6102 铜川市 6103 宝鸡市 6104 咸阳市 6105 渭南市 6106 延安市 6107 汉中市 6108 榆林市
6109 安康市 6110 商洛市
6201 兰州市 6202 嘉峪关市 6203 金昌市 6204 白银市 6205 天水市 6206 武威市 6207 张掖市 6208 平凉市
6209 酒泉市 6210 庆阳市 6211 定西市 6212 陇南市 6229 临夏回族自治州/临夏 6230 甘南藏族自治州/甘南
6301 西宁市 6302 海东市 6322 海北藏族自治州/海北 6323 黄南藏族自治州/黄南
6325 海南藏族自治州/海南州 6326 果洛藏族自治州/果洛 6327 玉树藏族自治州/玉树
6328 海西蒙古族藏族自治州/海西
6401 银川市 6402 石嘴山市 6403 吴忠市 6404 固原市 6405 中卫市
6501 乌鲁木齐市 6502 克拉玛依市 6504 吐鲁番市 6505 哈密市 6523 昌吉回族自治州/昌吉
6527 博尔塔拉蒙古自治州/博尔塔拉 6528 巴音郭楞蒙古自治州/巴音郭楞 6529 阿克苏地区
6530 克孜勒苏柯尔克孜自治州/克孜勒苏 6531 喀什地区 6532 和田地区 6540 伊犁哈萨克自治州/伊犁
6542 塔城地区 6543 阿勒泰地区
7100 台湾省/台湾
8100 香港特别行政区/香港
8200 澳门特别行政区/澳门
"""

# Bank types: code, name, legal name used in branch names (None: the branch names are built
# per branch, see CITY_BANKS and the rural commercial banks).
BANK_TYPES = [
    ("102", "中国工商银行", "中国工商银行股份有限公司"),
    ("103", "中国农业银行", "中国农业银行股份有限公司"),
    ("104", "中国银行", "中国银行股份有限公司"),
    ("105", "中国建设银行", "中国建设银行股份有限公司"),
    ("201", "国家开发银行", "国家开发银行"),
    ("202", "中国进出口银行", "中国进出口银行"),
    ("203", "中国农业发展银行", "中国农业发展银行"),
    ("301", "交通银行", "交通银行股份有限公司"),
    ("302", "中信银行", "中信银行股份有限公司"),
    ("303", "中国光大银行", "中国光大银行股份有限公司"),
    ("304", "华夏银行", "华夏银行股份有限公司"),
    ("305", "中国民生银行", "中国民生银行股份有限公司"),
    ("306", "广发银行", "广发银行股份有限公司"),
    ("307", "平安银行", "平安银行股份有限公司"),
    ("308", "招商银行", "招商银行股份有限公司"),
    ("309", "兴业银行", "兴业银行股份有限公司"),
    ("310", "上海浦东发展银行", "上海浦东发展银行股份有限公司"),
    ("313", "城市商业银行", None),
    ("314", "农村商业银行", None),
    ("315", "恒丰银行", "恒丰银行股份有限公司"),
    ("316", "浙商银行", "浙商银行股份有限公司"),
    ("318", "渤海银行", "渤海银行股份有限公司"),
    ("319", "徽商银行", "徽商银行股份有限公司"),
    ("399", "Tervane银行", "Tervane银行股份有限公司"),
    ("403", "中国邮政储蓄银行", "中国邮政储蓄银行股份有限公司"),
]

BIG_FOUR = ["102", "103", "104", "105"]
JOINT_STOCK = ["302", "303", "304", "305", "306", "307", "308", "309", "310", "315", "316", "318"]

# City commercial banks (type 313) in their home cities.
CITY_BANKS = [
    ("1101", "北京银行"), ("1201", "天津银行"), ("5001", "重庆银行"), ("3201", "南京银行"),
    ("3201", "江苏银行"), ("3302", "宁波银行"), ("3301", "杭州银行"), ("4301", "长沙银行"),
    ("5101", "成都银行"), ("6101", "西安银行"), ("4101", "郑州银行"), ("4101", "中原银行"),
    ("3702", "青岛银行"), ("3701", "齐鲁银行"), ("3502", "厦门银行"), ("3205", "苏州银行"),
    ("5201", "贵阳银行"), ("6201", "兰州银行"), ("2301", "哈尔滨银行"), ("2101", "盛京银行"),
    ("2102", "大连银行"), ("4201", "汉口银行"), ("4401", "广州银行"), ("4419", "东莞银行"),
    ("5301", "富滇银行"), ("4501", "广西北部湾银行"), ("3604", "九江银行"), ("3601", "江西银行"),
    ("1301", "河北银行"), ("1401", "晋商银行"), ("1501", "内蒙古银行"), ("2201", "吉林银行"),
    ("6501", "乌鲁木齐银行"), ("6401", "宁夏银行"), ("6301", "青海银行"), ("4503", "桂林银行"),
    ("3303", "温州银行"), ("3310", "台州银行"), ("3306", "绍兴银行"), ("3304", "嘉兴银行"),
    ("3305", "湖州银行"), ("3307", "金华银行"), ("3505", "泉州银行"), ("3501", "福建海峡银行"),
    ("4601", "海南银行"), ("5401", "西藏银行"), ("3402", "芜湖扬子银行"),
]

MUNICIPALITIES = ["1101", "1201", "3101", "5001"]
TIER1 = ["1101", "3101", "4401", "4403"]
# Big non-capital cities that get as many branches as a provincial capital.
TIER2_EXTRA = ["3302", "3502", "3702", "2102", "3205", "3202", "4406", "4419", "3303", "3706",
               "4404", "3204", "1302", "4420"]
# Cities without branches in the national payment system.
NO_BRANCHES = ["7100", "8100", "8200"]

# Real districts of the big cities; other cities use GENERIC_AREAS.
DISTRICTS = {
    "1101": "东城 西城 朝阳 海淀 丰台 石景山 通州 顺义 昌平 大兴 房山 门头沟 怀柔 平谷 密云 延庆 "
            "中关村 亚运村 望京 国贸 金融街 西单 王府井 三里屯 五道口 回龙观 亦庄 上地",
    "3101": "黄浦 徐汇 长宁 静安 普陀 虹口 杨浦 闵行 宝山 嘉定 浦东 金山 松江 青浦 奉贤 崇明 "
            "陆家嘴 张江 外高桥 五角场 徐家汇 虹桥 南京东路 淮海路 金桥 临港 漕河泾",
    "1201": "和平 河东 河西 南开 河北 红桥 东丽 西青 津南 北辰 武清 宝坻 滨海 宁河 静海 蓟州 "
            "塘沽 开发区 空港",
    "5001": "渝中 江北 南岸 沙坪坝 九龙坡 大渡口 渝北 巴南 北碚 万州 涪陵 永川 合川 江津 "
            "解放碑 观音桥 两江新区",
    "4401": "越秀 荔湾 海珠 天河 白云 黄埔 番禺 花都 南沙 从化 增城 珠江新城 天河北 环市东 "
            "东山 北京路 体育中心 科学城",
    "4403": "福田 罗湖 南山 宝安 龙岗 盐田 龙华 坪山 光明 蛇口 前海 科技园 华强北 东门 "
            "布吉 西乡 沙井 横岗",
    "3301": "上城 拱墅 西湖 滨江 萧山 余杭 临平 富阳 临安 钱塘 下沙 武林 湖滨 城西 钱江新城",
    "3201": "玄武 秦淮 建邺 鼓楼 浦口 栖霞 雨花台 江宁 六合 溧水 高淳 新街口 河西 仙林",
    "4201": "江岸 江汉 硚口 汉阳 武昌 青山 洪山 东西湖 蔡甸 江夏 黄陂 新洲 光谷 汉口",
    "5101": "锦江 青羊 金牛 武侯 成华 龙泉驿 青白江 新都 温江 双流 郫都 高新 天府新区 春熙路",
    "6101": "新城 碑林 莲湖 灞桥 未央 雁塔 阎良 临潼 长安 高陵 鄠邑 高新 曲江 经开",
    "3205": "姑苏 虎丘 吴中 相城 吴江 常熟 张家港 昆山 太仓 工业园区 新区 观前",
    "4101": "中原 二七 管城 金水 上街 惠济 郑东新区 高新 经开 航空港 巩义 新郑 登封",
    "4301": "芙蓉 天心 岳麓 开福 雨花 望城 长沙县 浏阳 宁乡 五一路 河西",
    "2101": "和平 沈河 大东 皇姑 铁西 苏家屯 浑南 沈北新区 于洪 辽中 太原街 中街",
    "2102": "中山 西岗 沙河口 甘井子 旅顺口 金州 普兰店 瓦房店 庄河 开发区 星海",
    "3702": "市南 市北 黄岛 崂山 李沧 城阳 即墨 胶州 平度 莱西 香港中路 西海岸",
    "3701": "历下 市中 槐荫 天桥 历城 长清 章丘 济阳 莱芜 高新 泉城路",
    "3502": "思明 海沧 湖里 集美 同安 翔安 鼓浪屿 中山路 自贸区",
    "3501": "鼓楼 台江 仓山 晋安 马尾 长乐 福清 闽侯 连江 五四路",
    "3302": "海曙 江北 北仑 镇海 鄞州 奉化 余姚 慈溪 象山 宁海 东部新城",
    "3401": "瑶海 庐阳 蜀山 包河 长丰 肥东 肥西 庐江 巢湖 高新 政务区 滨湖",
    "5301": "五华 盘龙 官渡 西山 东川 呈贡 晋宁 安宁 高新 经开 滇池",
    "2301": "道里 南岗 道外 平房 松北 香坊 呼兰 阿城 双城 中央大街",
    "1301": "长安 桥西 新华 井陉矿区 裕华 藁城 鹿泉 栾城 正定 高新",
    "3601": "东湖 西湖 青云谱 青山湖 新建 红谷滩 南昌县 进贤 高新",
    "4501": "兴宁 青秀 江南 西乡塘 良庆 邕宁 武鸣 五象 民族大道",
    "5201": "南明 云岩 花溪 乌当 白云 观山湖 清镇 修文 金阳",
    "1401": "小店 迎泽 杏花岭 尖草坪 万柏林 晋源 古交 清徐 长风街",
    "2201": "南关 宽城 朝阳 二道 绿园 双阳 九台 净月 高新 经开",
    "6201": "城关 七里河 西固 安宁 红古 榆中 皋兰 永登 兰州新区",
    "6501": "天山 沙依巴克 新市 水磨沟 头屯河 达坂城 米东 高新",
    "4601": "秀英 龙华 琼山 美兰 国兴大道 滨海大道",
}

GENERIC_AREAS = ("城区 城东 城西 城南 城北 城中 开发区 高新区 经济技术开发区 新区 火车站 汽车站 "
                 "老城 新城 工业园区 滨江 中心广场 商贸城 新村 湖滨").split()

ROADS = ("人民路 解放路 中山路 建设路 新华路 胜利路 和平路 友谊路 文化路 东风路 红旗路 朝阳路 "
         "长江路 黄河路 北京路 南京路 光明路 幸福路 迎宾路 车站路 滨江路 滨河路 青年路 工业路 "
         "学府路 府前路 振兴路 复兴路 团结路 民主路 延安路 五一路 八一路 体育路 公园路 花园路 "
         "金融街 商业街 新城路 世纪大道 开发大道 环城路 站前路 建国路 兴华路 跃进路 太平路 "
         "中华路 新民路 健康路 育才路 富民路 安居路 永安路 长安路 向阳路 星火路 前进路 海滨路 "
         "大学城").split()

NUMERALS = "一二三四五六七八九十"


def parse_cities():
    """Returns [(code, province code, name, short name)] in table order."""
    cities = []
    for token in CITIES_TEXT.split():
        if token.isdigit():
            code = token
            continue
        name, _, short = token.partition("/")
        if not short:
            short = name
            for suffix in ("地区", "市", "盟"):
                if short.endswith(suffix):
                    short = short[: -len(suffix)]
                    break
        cities.append((code, code[:2] + "0000", name, short))
    return cities


def luhn_digit(digits):
    total = 0
    for i, ch in enumerate(reversed(digits)):
        d = int(ch)
        if i % 2 == 0:
            d *= 2
            if d > 9:
                d -= 9
        total += d
    return str((10 - total % 10) % 10)


def branch_code(bank, city, number):
    body = "%s%s%04d" % (bank, city, number)
    return body + luhn_digit(body)


class Slot:
    """One bank (or one city bank) in one city, with its share of the branches."""

    def __init__(self, bank, city, weight, legal_name, kind):
        self.bank = bank
        self.city = city
        self.weight = weight
        self.legal_name = legal_name
        self.kind = kind  # "national", "policy", "local"
        self.count = 0


def make_slots(rng, cities):
    legal = {code: full for code, _, full in BANK_TYPES}
    slots = []
    tier2 = set(TIER2_EXTRA) | {c for c, _, _, _ in cities if c.endswith("01")}
    for code, _, _, short in cities:
        if code in NO_BRANCHES:
            continue
        capital = code.endswith("01")
        if code in TIER1:
            tier = 1
        elif code in tier2:
            tier = 2
        else:
            tier = 3

        def add(bank, weight, name=None, kind="national"):
            slots.append(Slot(bank, code, weight, name or legal[bank], kind))

        for bank in BIG_FOUR:
            add(bank, {1: 22, 2: 5.5, 3: 1.4}[tier] * rng.uniform(0.8, 1.2))
        add("403", {1: 10, 2: 3, 3: 1}[tier] * rng.uniform(0.8, 1.2))
        if tier < 3 or rng.random() < 0.4:
            add("301", {1: 9, 2: 2.5, 3: 1}[tier] * rng.uniform(0.8, 1.2))
        if tier < 3 or rng.random() < 0.5:
            add("203", 1, kind="policy")
        if capital or code in MUNICIPALITIES:
            add("201", 1, kind="policy")
            add("202", 1, kind="policy")
        for bank in JOINT_STOCK:
            if tier == 1 or (tier == 2 and rng.random() < 0.75) or rng.random() < 0.04:
                add(bank, {1: 6, 2: 1.6, 3: 1}[tier] * rng.uniform(0.7, 1.3))
        if code.startswith("34") and (capital or rng.random() < 0.6):
            add("319", 4 if capital else 1)
        for home, bank_name in CITY_BANKS:
            if home == code:
                add("313", {1: 8, 2: 4, 3: 2.5}[tier], bank_name + "股份有限公司", "local")
        if code != "3101" and (tier < 3 or rng.random() < 0.25):
            add("314", {1: 4, 2: 2, 3: 1}[tier], short + "农村商业银行股份有限公司", "local")
        if tier == 1 or (tier == 2 and rng.random() < 0.8):
            add("399", {1: 5, 2: 1.5}[tier])
    return slots


def allocate(slots, total):
    """Gives every slot its count so that the counts add up to total exactly."""
    if total < len(slots):
        ranked = sorted(range(len(slots)), key=lambda i: -slots[i].weight)
        for i in ranked[:total]:
            slots[i].count = 1
        return
    for s in slots:
        s.count = 1
    rest = total - len(slots)
    weight_sum = sum(s.weight for s in slots)
    shares = [rest * s.weight / weight_sum for s in slots]
    for s, share in zip(slots, shares):
        s.count += int(share)
    left = total - sum(s.count for s in slots)
    order = sorted(range(len(slots)), key=lambda i: -(shares[i] - int(shares[i])))
    for i in order[:left]:
        slots[i].count += 1


def place_names(rng, city_code, first=None):
    """Endless supply of distinct branch place names for one bank in one city."""
    areas = DISTRICTS.get(city_code, " ".join(GENERIC_AREAS)).split()
    roads = [r for r in ROADS if r not in areas]
    rng.shuffle(areas)
    rng.shuffle(roads)
    if first:
        yield first
    for a in areas:
        yield a + "支行"
    for r in roads:
        yield r + "支行"
    combos = [(a, r) for a in areas for r in roads]
    rng.shuffle(combos)
    for a, r in combos:
        yield a + r + "分理处"
    n = 2
    while True:
        for a, r in combos:
            yield "%s%s第%s分理处" % (a, r, NUMERALS[n - 1] if n <= 10 else str(n))
        n += 1


def head_office_name(slot, city_name, short, province_name, capital):
    if slot.kind == "local":
        return slot.legal_name + "营业部"
    if slot.bank in ("201", "202"):
        return slot.legal_name + province_name + "分行"
    if capital and slot.bank in BIG_FOUR + ["301", "403", "203"]:
        return slot.legal_name + province_name + "分行营业部"
    if slot.bank == "203" and city_name != short + "市":
        return slot.legal_name + city_name + "分行营业部"
    return slot.legal_name + short + "分行营业部"


def branches(seed, total):
    """Builds the branch lines' fields: (type, city, code, transfer code, spare, name)."""
    rng = random.Random(seed)
    cities = parse_cities()
    provinces = dict(PROVINCES)
    slots = make_slots(rng, cities)
    allocate(slots, total)
    if any(s.count > 9999 for s in slots):
        raise ValueError("%d branches do not fit the 4-digit branch numbers" % total)
    by_city = {}
    for s in slots:
        by_city.setdefault(s.city, []).append(s)
    result = []
    for code, province, name, short in cities:
        capital = code.endswith("01")
        # Two city banks of one city share the type code 313: they take their head office
        # numbers from 9999 down and their branch numbers from what is left.
        used = {}
        for s in by_city.get(code, []):
            if s.count == 0:
                continue
            if s.bank in used:
                pool, taken = used[s.bank]
                pool = [n for n in pool if n not in taken]
            else:
                pool = list(range(1, 10000))
            head = branch_code(s.bank, code, pool.pop())
            numbers = sorted(rng.sample(pool, s.count - 1))
            used[s.bank] = (pool, set(numbers))
            # The search dialog's own hint uses "工商+Tervane" as its example; these branches
            # in the bank's own building make it find something.
            first = "Tervane大厦支行" if s.bank in ("102", "399") and code in TIER1 else None
            names = place_names(rng, code, first)
            # Local banks carry the city in their own name already.
            prefix = s.legal_name if s.kind == "local" else s.legal_name + short
            result.append((s.bank, code, head, head, "",
                           head_office_name(s, name, short, provinces[province], capital)))
            for number in numbers:
                result.append((s.bank, code, branch_code(s.bank, code, number), head, "",
                               prefix + next(names)))
    return result


# Standard payment purposes, one per line.
REMARKS = [
    "工资", "奖金", "津贴", "补贴", "加班费", "绩效工资", "年终奖", "劳务费", "稿费", "佣金",
    "货款", "预付货款", "工程款", "材料款", "设备款", "服务费", "咨询费", "技术服务费",
    "运费", "租金", "房租", "物业费", "水电费", "差旅费", "报销款", "备用金", "借款", "还款",
    "往来款", "押金", "保证金", "退款", "赔偿款", "培训费", "会务费", "广告费", "办公用品",
    "福利费", "慰问金", "抚恤金", "社保费", "公积金", "代垫款", "分红", "利息",
]

CONFIG_LINES = [
    "DataVersion=1.0.1.6",
    "Fields=Account,N,账号|Name,C,姓名|Money,M,金额|Remark,C,备注",
]


def lines_of(rows):
    return ["|".join(row) + "|" for row in rows]


def reference_files(seed, total):
    """Returns {file name: [lines]} of the six reference and configuration files."""
    cities = parse_cities()
    return {
        "ProvinceCode.ini": ["#省份代码|省份名称|"] + lines_of(PROVINCES),
        "CityCode.ini": ["#地市代码|省份代码|地市名称|"]
        + lines_of((c, p, n) for c, p, n, _ in cities),
        "BankType.ini": ["#银行类别代码|银行类别名称|"]
        + lines_of((c, n) for c, n, _ in BANK_TYPES),
        "BankCode.ini": ["#银行类别代码|地市代码|网点行号|清算行号|备用|网点名称|"]
        + lines_of(branches(seed, total)),
        "Remark.ini": list(REMARKS),
        "Config.ini": list(CONFIG_LINES),
    }


def write_gbk(path, lines):
    """Writes lines in code page 936 with CR LF after every line, the last one too."""
    data = "".join(line + "\r\n" for line in lines).encode("gbk")
    with open(path, "wb") as f:
        f.write(data)

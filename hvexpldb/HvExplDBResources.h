// Resource numbers of the catalogue library (HvExplDB.rc).
#pragma once

// Strings.
constexpr unsigned IDS_FILTER_DIMENSIONS = 503;
constexpr unsigned IDS_FILTER_PROPERTIES = 504;
constexpr unsigned IDS_TREE_OBJECTS = 505;
constexpr unsigned IDS_TREE_TEXTURES = 506;
constexpr unsigned IDS_TREE_MATERIALS = 507;
constexpr unsigned IDS_TREE_ANIMATIONS = 508;
constexpr unsigned IDS_TREE_USED = 509;
constexpr unsigned IDS_TREE_GROUPS = 510;
// The placeholders are printf ones and carry no positions, so the arguments must be passed in the
// order id, existing path, new path, and a translated string must keep that order.
constexpr unsigned IDS_DUPLICATE_DATABASE_ID = 600;  // %d id, %s existing path, %s new path
// Unlike the string above, this one uses the numbered %1 form, which printf does not understand;
// it needs a formatter of the FormatMessage or AfxFormatString1 kind.
constexpr unsigned IDS_SETUP_ENTRY_MISSING = 611;  // %1 the entry's name
constexpr unsigned IDS_TREE_FILTER_PROGRESS = 15004;
constexpr unsigned IDS_COMPONENT_FILTER = 40034;
constexpr unsigned IDS_DATABASE_FILTER = 40035;
constexpr unsigned IDS_UNNAMED_MODULE = 62000;
constexpr unsigned IDS_MY_OBJECTS = 62002;
constexpr unsigned IDS_MY_TEXTURES = 62003;

// The set-up dialog: the full template, and the one of an installation with the newer engine.
constexpr unsigned IDD_DB_INIT = 10298;
constexpr unsigned IDD_DB_INIT_DATABASES = 10301;
// Control numbers need to be unique only within one template. 4100 is also IDC_FILTER_EMPTY_NOTICE
// and 4300 is also IDC_FILTER_FIRST_BOUND, so a number means something only together with its
// dialog.
constexpr int IDC_FURNITURE_LABEL = 4100;
constexpr int IDC_OBJECT_DB_LABEL = 4101;
constexpr int IDC_WRITE_DB_LABEL = 4102;
// A browse button cannot be turned into its path edit by a fixed offset: the engine pair is 4200
// and 4300, while the others lie 98 apart, such as 4203 and 4301. Pair them by name.
constexpr int IDC_ENGINE_BROWSE = 4200;
constexpr int IDC_JET_PROVIDER_BROWSE = 4203;
constexpr int IDC_OBJECT_DB_BROWSE = 4204;
constexpr int IDC_WRITE_DB_BROWSE = 4205;
constexpr int IDC_FURNITURE_BROWSE = 4206;
constexpr int IDC_JOLT_BROWSE = 4207;
constexpr int IDC_OLEDB_BROWSE = 4208;
constexpr int IDC_ENGINE_PATH = 4300;
constexpr int IDC_JET_PROVIDER_PATH = 4301;
constexpr int IDC_OBJECT_DB_PATH = 4302;
constexpr int IDC_WRITE_DB_PATH = 4303;
constexpr int IDC_FURNITURE_PATH = 4304;
constexpr int IDC_JOLT_PATH = 4305;
constexpr int IDC_OLEDB_PATH = 4306;
// 9 is also the value of the standard IDHELP.
constexpr int IDC_SETUP_HELP = 9;  // the hidden help button of the databases-only template
constexpr unsigned kSetupHelpContext = 75756;

// The default filter's pages: the extent bounds (edits 4300 to 4305 in the order length more
// than, length less than, width..., height..., with the up-down controls 15404 to 15409) and the
// name pattern.
constexpr unsigned IDD_FILTER_DIMENSIONS = 5003;
constexpr unsigned IDD_FILTER_PROPERTIES = 10294;
// A bound's edit is this number plus its place in the order, and its up-down control is 15404 plus
// the same place. "Width less than" has place 3, giving 4303 and 15407. The template's numbers
// must therefore stay consecutive.
constexpr int IDC_FILTER_FIRST_BOUND = 4300;
constexpr int IDC_FILTER_FIRST_SPIN = 15404;
// The same number as the "width less than" edit of the dimensions page; the two do not clash
// because they sit on different templates.
constexpr int IDC_FILTER_NAME = 4303;
constexpr int IDC_FILTER_INVERT = 4234;

// The item property pages.
constexpr unsigned IDD_TEXTURE_SIZE = 10280;
constexpr int IDC_TEXTURE_WIDTH = 2017;
constexpr int IDC_TEXTURE_HEIGHT = 2019;
constexpr int IDC_TEXTURE_PIXEL_WIDTH = 2020;
constexpr int IDC_TEXTURE_PIXEL_HEIGHT = 2021;
constexpr int IDC_TEXTURE_PATH = 2075;
constexpr int IDC_TEXTURE_DATE = 2077;
// A control on the page; IDD_TEXTURE_SIZE, which differs only in its prefix, is the page's
// template.
constexpr int IDC_TEXTURE_SIZE = 2079;
constexpr int IDC_TEXTURE_WIDTH_SPIN = 15404;
constexpr int IDC_TEXTURE_HEIGHT_SPIN = 15405;
constexpr unsigned IDD_OBJECT_SETTINGS = 10259;
constexpr int IDC_OBJECT_MAKER = 2001;
constexpr int IDC_OBJECT_ORDER_NUMBER = 2002;
constexpr int IDC_OBJECT_PRICE = 2003;
constexpr int IDC_OBJECT_DESCRIPTION = 2004;
constexpr int IDC_OBJECT_NAME = 2005;
constexpr int IDC_OBJECT_ON_FLOOR = 2022;
constexpr int IDC_OBJECT_ON_CEILING = 2023;
constexpr int IDC_OBJECT_BY_DEFAULT = 2024;
constexpr int IDC_OBJECT_HEIGHT = 2025;
constexpr int IDC_OBJECT_HEIGHT_UNIT = 2081;
// Shares 15404 with the texture width's and the first filter bound's up-down controls, each on its
// own page.
constexpr int IDC_OBJECT_HEIGHT_SPIN = 15404;
constexpr unsigned IDD_ITEM_INFORMATION = 10281;
constexpr int IDC_ITEM_INFORMATION_TEXT = 2082;
constexpr unsigned IDD_ITEM_PREVIEW = 10279;
constexpr int IDC_ITEM_PREVIEW_FRAME = 2015;
constexpr unsigned IDD_MATERIAL_SETTINGS = 10282;
// The numbers of this page follow neither the order of this list nor one unbroken range (2086,
// 2095 and 2097 lie apart from the 3000s), so address the controls by name and not by a loop.
constexpr int IDC_MATERIAL_NAME = 3105;
constexpr int IDC_MATERIAL_SAVE_NEW = 3114;
constexpr int IDC_MATERIAL_DIFFUSE_SWATCH = 2086;
constexpr int IDC_MATERIAL_DIFFUSE_BUTTON = 3103;
constexpr int IDC_MATERIAL_SPECULAR_SWATCH = 2095;
constexpr int IDC_MATERIAL_SPECULAR_BUTTON = 3104;
constexpr int IDC_MATERIAL_TRANSPARENT = 3113;
constexpr int IDC_MATERIAL_TRANSPARENCY = 3122;
constexpr int IDC_MATERIAL_AMBIENT = 3116;
constexpr int IDC_MATERIAL_DIFFUSE = 3118;
constexpr int IDC_MATERIAL_REFLECTION = 3120;
constexpr int IDC_MATERIAL_REFRACTION = 3124;
constexpr int IDC_MATERIAL_REFRACTION_SPIN = 3125;
constexpr int IDC_MATERIAL_EXPONENT = 3107;
constexpr int IDC_MATERIAL_CURVE = 3106;
constexpr int IDC_MATERIAL_TEST_TEXTURE = 3109;
constexpr int IDC_MATERIAL_BROWSE = 3112;
constexpr int IDC_MATERIAL_USE_TEXTURE = 3126;
constexpr int IDC_MATERIAL_MASK = 3102;
constexpr int IDC_MATERIAL_LUMINOUS = 3100;
constexpr int IDC_MATERIAL_MIX = 3098;
constexpr int IDC_MATERIAL_DOUBLE_SIDED = 2097;
constexpr int IDC_MATERIAL_REFLECTION_TEXTURE = 3101;
constexpr int IDC_MATERIAL_IDEAL_REFLECTION = 3099;
constexpr unsigned IDD_FILTER_EMPTY = 10292;
constexpr int IDC_FILTER_EMPTY_NOTICE = 4100;
constexpr int IDC_FILTER_TREE = 4460;

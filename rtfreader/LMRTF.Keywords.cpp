// The RTF reader's keyword table, its search, the dispatch of control words and the changes
// of destination.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "rtfreader/LMRTF.h"

namespace lectara {

namespace {

// Idx carries the character itself and DefValue stays 0. DispatchKeyword sends Idx on as one byte,
// so "par" puts 10 into the text and "tab" puts 9, and a number written after the word has no
// effect.
constexpr TLMRTFsymbol C(const char* kw, int32_t byte) {
  return {kw, 0, false, rtf_kwd_Char, byte, rtf_af_None};
}
// Two forms of one character: the UTF-16 unit goes into DefValue, the single-byte fallback into
// Idx. A fallback of 0, as for "zwnj" and "zwj", means that nothing is put out where the wide form
// cannot be used.
constexpr TLMRTFsymbol W(const char* kw, int32_t unit, int32_t ansi) {
  return {kw, unit, false, rtf_kwd_WideChar, ansi, rtf_af_None};
}
// The number selects the action in ParseSpecialKeyword and has nothing to do with the numbers of
// destinations or properties, which are counted separately.
constexpr TLMRTFsymbol S(const char* kw, int32_t number) {
  return {kw, 0, false, rtf_kwd_Spec, number, rtf_af_None};
}
// The number is the case label in ChangeDestination. Words whose whole group is to be passed over
// share number 4, so a new word of that kind needs a row here and no new case.
constexpr TLMRTFsymbol D(const char* kw, int32_t dest) {
  return {kw, 0, false, rtf_kwd_Dest, dest, rtf_af_None};
}
// The number goes to ApplyProperty, and useDef decides where the value comes from. With useDef
// true the written number is ignored, so "qc" gives 2 even when written "qc5". With useDef false
// the default only fills in for a missing number: "fs20" gives 20 and a bare "fs" gives 24.
constexpr TLMRTFsymbol P(const char* kw, int32_t def, bool useDef, int32_t number,
                         TLMRTFKeywordAffect affect) {
  return {kw, def, useDef, rtf_kwd_Prop, number, affect};
}

// In no particular order: RTFKeywordTable sorts a copy once.
const TLMRTFsymbol kUnsortedTable[] = {
    C("par", 10), C("sect", 10), C("\n", 10), C("\r", 10), C("line", 13), C("tab", 9),
    C("~", 160), C("{", '{'), C("}", '}'), C("\\", '\\'),
    W("bullet", 8226, 149), W("ldblquote", 8220, 147), W("rdblquote", 8221, 148),
    W("lquote", 8216, 145), W("rquote", 8217, 146), W("endash", 8211, 150),
    W("emdash", 8212, 151), W("emspace", 8195, 32), W("enspace", 8194, 32),
    W("qmspace", 8197, 32), W("-", 173, 173), W("_", 8209, 45), W("zwnj", 8204, 0),
    W("zwj", 8205, 0),
    S("bin", 0), S("'", 1), S("*", 2),
    D("shppict", 1), D("nonshppict", 2), D("pict", 3),
    D("buptim", 4), D("comment", 4), D("creatim", 4), D("ftncn", 4), D("ftnsep", 4),
    D("ftnsepc", 4), D("keywords", 4), D("operator", 4), D("printim", 4), D("private1", 4),
    D("revtim", 4), D("rxe", 4), D("subject", 4), D("tc", 4), D("pntext", 4),
    D("listtext", 4), D("nonesttables", 4),
    D("fonttbl", 5), D("stylesheet", 6), D("colortbl", 7), D("bkmkstart", 12), D("info", 13),
    D("author", 14), D("title", 15), D("doccomm", 16), D("field", 17), D("fldinst", 18),
    D("fldrslt", 19), D("nesttableprops", 20), D("header", 21), D("footer", 22),
    D("headerl", 23), D("footerl", 24), D("headerr", 25), D("footerr", 26), D("headerf", 27),
    D("footerf", 28), D("footnote", 29), D("pntxta", 30), D("pntxtb", 31), D("pn", 32),
    D("listtable", 34), D("list", 35), D("listname", 36), D("listlevel", 37),
    D("leveltext", 38), D("levelnumbers", 39), D("listoverridetable", 40),
    D("listoverride", 41), D("lfolevel", 42), D("object", 43), D("objdata", 44),
    D("result", 45), D("upr", 46), D("ud", 47), D("falt", 60),
    P("b", 1, false, 0, rtf_af_CharProp),
    P("i", 1, false, 1, rtf_af_CharProp),
    P("strike", 1, false, 2, rtf_af_CharProp),
    P("ul", 1, false, 3, rtf_af_CharProp),
    P("ulnone", 0, true, 3, rtf_af_CharProp),
    P("uld", 3, false, 4, rtf_af_CharProp),
    P("uldash", 5, false, 4, rtf_af_CharProp),
    P("uldashd", 9, false, 4, rtf_af_CharProp),
    P("uldashdd", 11, false, 4, rtf_af_CharProp),
    P("uldb", 2, false, 4, rtf_af_CharProp),
    P("ulldash", 7, false, 4, rtf_af_CharProp),
    P("ulth", 1, false, 4, rtf_af_CharProp),
    P("ulthd", 4, false, 4, rtf_af_CharProp),
    P("ulthdash", 6, false, 4, rtf_af_CharProp),
    P("ulthdashd", 10, false, 4, rtf_af_CharProp),
    P("ulthdashdd", 12, false, 4, rtf_af_CharProp),
    P("ulthldash", 8, false, 4, rtf_af_CharProp),
    P("ulc", 0, false, 5, rtf_af_CharProp),
    P("ltrch", 1, true, 6, rtf_af_CharProp),
    P("rtlch", 2, true, 6, rtf_af_CharProp),
    P("charscalex", 100, false, 7, rtf_af_CharProp),
    P("expndtw", 0, false, 8, rtf_af_CharProp),
    P("sub", 1, true, 9, rtf_af_CharProp),
    P("super", 2, true, 9, rtf_af_CharProp),
    P("nosupersub", 0, true, 9, rtf_af_CharProp),
    P("up", 6, false, 10, rtf_af_CharProp),
    P("dn", 6, false, 11, rtf_af_CharProp),
    P("caps", 1, false, 12, rtf_af_CharProp),
    P("fs", 24, false, 13, rtf_af_CharProp),
    P("cf", 0, false, 14, rtf_af_CharProp),
    P("chcbpat", 0, false, 15, rtf_af_CharProp),
    P("highlight", 0, false, 16, rtf_af_CharProp),
    P("lang", 0, false, 17, rtf_af_CharProp),
    P("deflang", 0, false, 18, rtf_af_None),
    P("sl", 240, false, 19, rtf_af_ParaProp),
    P("slmult", 1, false, 20, rtf_af_ParaProp),
    P("li", 0, false, 21, rtf_af_ParaProp),
    P("ri", 0, false, 22, rtf_af_ParaProp),
    P("fi", 0, false, 23, rtf_af_ParaProp),
    P("cols", 1, false, 24, rtf_af_None),
    P("pgnx", 0, false, 25, rtf_af_None),
    P("pgny", 0, false, 26, rtf_af_None),
    P("headery", 720, false, 27, rtf_af_None),
    P("footery", 720, false, 28, rtf_af_None),
    P("titlepg", 1, false, 29, rtf_af_None),
    P("paperw", 12240, false, 30, rtf_af_None),
    P("paperh", 15840, false, 31, rtf_af_None),
    P("margl", 1800, false, 32, rtf_af_None),
    P("margr", 1800, false, 33, rtf_af_None),
    P("margt", 1440, false, 34, rtf_af_None),
    P("margb", 1440, false, 35, rtf_af_None),
    P("pgnstart", 1, false, 36, rtf_af_None),
    P("sbknone", 0, true, 37, rtf_af_None),
    P("sbkcol", 1, true, 37, rtf_af_None),
    P("sbkeven", 2, true, 37, rtf_af_None),
    P("sbkodd", 3, true, 37, rtf_af_None),
    P("sbkpage", 4, true, 37, rtf_af_None),
    P("pgndec", 0, true, 38, rtf_af_None),
    P("pgnucrm", 1, true, 38, rtf_af_None),
    P("pgnlcrm", 2, true, 38, rtf_af_None),
    P("pgnucltr", 3, true, 38, rtf_af_None),
    P("pgnlcltr", 4, true, 38, rtf_af_None),
    P("facingp", 1, true, 39, rtf_af_None),
    P("margmirror", 1, true, 40, rtf_af_None),
    P("landscape", 1, true, 41, rtf_af_None),
    P("viewscale", 100, false, 42, rtf_af_None),
    P("viewzk", 0, false, 43, rtf_af_None),
    P("qc", 2, true, 44, rtf_af_ParaProp),
    P("ql", 0, true, 44, rtf_af_ParaProp),
    P("qr", 1, true, 44, rtf_af_ParaProp),
    P("qj", 3, true, 44, rtf_af_ParaProp),
    P("qd", 4, true, 44, rtf_af_ParaProp),
    P("ltrpar", 1, true, 45, rtf_af_ParaProp),
    P("rtlpar", 2, true, 45, rtf_af_ParaProp),
    P("pard", 0, false, 46, rtf_af_ParaProp),
    P("plain", 0, false, 47, rtf_af_CharProp),
    P("sectd", 0, false, 48, rtf_af_None),
    P("f", 0, false, 49, rtf_af_CharProp),
    P("af", 0, false, 50, rtf_af_CharProp),
    P("loch", rtf_fslot_Loch, true, 201, rtf_af_CharProp),
    P("hich", rtf_fslot_Hich, true, 201, rtf_af_CharProp),
    P("dbch", rtf_fslot_Dbch, true, 201, rtf_af_CharProp),
    P("deff", 0, false, 51, rtf_af_None),
    P("sb", 0, false, 52, rtf_af_ParaProp),
    P("sa", 0, false, 53, rtf_af_ParaProp),
    P("chbrdr", 0, true, 54, rtf_af_ParaProp),
    P("brdrnone", 0, true, 55, rtf_af_ParaProp),
    P("brdrs", 1, true, 55, rtf_af_ParaProp),
    P("brdrth", 2, true, 55, rtf_af_ParaProp),
    P("brdrsh", 3, true, 55, rtf_af_ParaProp),
    P("brdrdb", 4, true, 55, rtf_af_ParaProp),
    P("brdrdot", 5, true, 55, rtf_af_ParaProp),
    P("brdrdash", 6, true, 55, rtf_af_ParaProp),
    P("brdrhair", 7, true, 55, rtf_af_ParaProp),
    P("brdrdashsm", 8, true, 55, rtf_af_ParaProp),
    P("brdrdashd", 9, true, 55, rtf_af_ParaProp),
    P("brdrdashdd", 10, true, 55, rtf_af_ParaProp),
    P("brdrtriple", 11, true, 55, rtf_af_ParaProp),
    P("brdrtnthsg", 12, true, 55, rtf_af_ParaProp),
    P("brdrthtnsg", 13, true, 55, rtf_af_ParaProp),
    P("brdrtnthtnsg", 14, true, 55, rtf_af_ParaProp),
    P("brdrtnthmg", 15, true, 55, rtf_af_ParaProp),
    P("brdrthtnmg", 16, true, 55, rtf_af_ParaProp),
    P("brdrtnthtnmg", 17, true, 55, rtf_af_ParaProp),
    P("brdrtnthlg", 18, true, 55, rtf_af_ParaProp),
    P("brdrthtnlg", 19, true, 55, rtf_af_ParaProp),
    P("brdrtnthtnlg", 20, true, 55, rtf_af_ParaProp),
    P("brdrwavy", 21, true, 55, rtf_af_ParaProp),
    P("brdrwavydb", 22, true, 55, rtf_af_ParaProp),
    P("brdrdashdotstr", 23, true, 55, rtf_af_ParaProp),
    P("brdremboss", 24, true, 55, rtf_af_ParaProp),
    P("brdrengrave", 25, true, 55, rtf_af_ParaProp),
    P("brdrinset", 26, true, 55, rtf_af_ParaProp),
    P("brdroutset", 27, true, 55, rtf_af_ParaProp),
    P("brdrl", 0, true, 56, rtf_af_ParaProp),
    P("brdrt", 1, true, 56, rtf_af_ParaProp),
    P("brdrr", 2, true, 56, rtf_af_ParaProp),
    P("brdrb", 3, true, 56, rtf_af_ParaProp),
    P("box", 4, true, 56, rtf_af_ParaProp),
    P("brdrw", 1, false, 57, rtf_af_ParaProp),
    P("brdrcf", 0, false, 58, rtf_af_ParaProp),
    P("brsp", 0, false, 59, rtf_af_ParaProp),
    P("cbpat", 0, false, 60, rtf_af_ParaProp),
    P("cfpat", 0, false, 61, rtf_af_ParaProp),
    P("shading", 0, false, 62, rtf_af_ParaProp),
    P("outlinelevel", -1, false, 63, rtf_af_ParaProp),
    P("ansicpg", 0, false, 64, rtf_af_None),
    P("u", 0, false, 65, rtf_af_None),
    P("uc", 1, false, 66, rtf_af_CharProp),
    P("page", 0, false, 67, rtf_af_None),
    P("v", 1, false, 68, rtf_af_CharProp),
    P("keep", 1, true, 69, rtf_af_ParaProp),
    P("keepn", 1, true, 70, rtf_af_ParaProp),
    P("tx", 0, false, 71, rtf_af_ParaProp),
    P("tqr", 1, true, 72, rtf_af_ParaProp),
    P("tqc", 2, true, 72, rtf_af_ParaProp),
    P("tqdec", 3, true, 72, rtf_af_ParaProp),
    P("tldot", 1, true, 73, rtf_af_ParaProp),
    P("tlhyph", 3, true, 73, rtf_af_ParaProp),
    P("tlul", 4, true, 73, rtf_af_ParaProp),
    P("tlth", 4, true, 73, rtf_af_ParaProp),
    P("tleq", 5, true, 73, rtf_af_ParaProp),
    P("tlmdot", 2, true, 73, rtf_af_ParaProp),
    P("jclisttab", 0, false, 74, rtf_af_ParaProp),
    P("red", 0, false, 75, rtf_af_None),
    P("green", 0, false, 76, rtf_af_None),
    P("blue", 0, false, 77, rtf_af_None),
    P("fnil", 0, true, 78, rtf_af_None),
    P("froman", 1, true, 78, rtf_af_None),
    P("fswiss", 2, true, 78, rtf_af_None),
    P("fmodern", 3, true, 78, rtf_af_None),
    P("fscript", 4, true, 78, rtf_af_None),
    P("fdecor", 5, true, 78, rtf_af_None),
    P("ftech", 6, true, 78, rtf_af_None),
    P("fbidi", 7, true, 78, rtf_af_None),
    P("fcharset", 0, false, 79, rtf_af_CharProp),
    P("s", 0, false, 80, rtf_af_None),
    P("cs", 0, false, 81, rtf_af_None),
    P("ts", 0, false, 82, rtf_af_None),
    P("ds", 0, false, 83, rtf_af_None),
    P("sbasedon", 0, false, 84, rtf_af_None),
    P("slink", 0, false, 85, rtf_af_None),
    P("snext", 0, false, 86, rtf_af_None),
    P("additive", 0, false, 87, rtf_af_None),
    P("shidden", 0, false, 88, rtf_af_None),
    P("sqformat", 0, false, 89, rtf_af_None),
    P("picw", 0, false, 90, rtf_af_None),
    P("pich", 0, false, 91, rtf_af_None),
    P("picscalex", 100, false, 92, rtf_af_None),
    P("picscaley", 100, false, 93, rtf_af_None),
    P("picwgoal", 0, false, 94, rtf_af_None),
    P("pichgoal", 0, false, 95, rtf_af_None),
    P("wbmwidthbytes", 0, false, 96, rtf_af_None),
    P("wbmbitspixel", 1, false, 97, rtf_af_None),
    P("wbmplanes", 1, false, 98, rtf_af_None),
    P("emfblip", 0, true, 99, rtf_af_None),
    P("pngblip", 1, true, 99, rtf_af_None),
    P("jpegblip", 2, true, 99, rtf_af_None),
    P("macpict", 3, true, 99, rtf_af_None),
    P("pmmetafile", 4, true, 99, rtf_af_None),
    P("dibitmap", 6, true, 99, rtf_af_None),
    P("wbitmap", 7, true, 99, rtf_af_None),
    P("wmetafile", 1, false, 100, rtf_af_None),
    P("picbmp", 1, false, 101, rtf_af_None),
    P("objemb", 0, true, 102, rtf_af_None),
    P("objlink", 1, true, 102, rtf_af_None),
    P("objautlink", 2, true, 102, rtf_af_None),
    P("objsub", 3, true, 102, rtf_af_None),
    P("objpub", 4, true, 102, rtf_af_None),
    P("objicemb", 5, true, 102, rtf_af_None),
    P("objhtml", 6, true, 102, rtf_af_None),
    P("objocx", 7, true, 102, rtf_af_None),
    P("objw", 0, false, 103, rtf_af_None),
    P("objh", 0, false, 104, rtf_af_None),
    P("pnlvl", 1, false, 105, rtf_af_None),
    P("pnlvlblt", 11, true, 105, rtf_af_None),
    P("pnlvlbody", 10, true, 105, rtf_af_None),
    P("pnhang", 1, false, 106, rtf_af_None),
    P("pndec", 1, true, 107, rtf_af_None),
    P("pnucltr", 3, true, 107, rtf_af_None),
    P("pnucrm", 5, true, 107, rtf_af_None),
    P("pnlcltr", 2, true, 107, rtf_af_None),
    P("pnlcrm", 4, true, 107, rtf_af_None),
    P("pnb", 1, false, 108, rtf_af_None),
    P("pni", 1, false, 109, rtf_af_None),
    P("pnuldash", 1, false, 110, rtf_af_None),
    P("pnuldashd", 1, false, 110, rtf_af_None),
    P("pnuldashdd", 1, false, 110, rtf_af_None),
    P("pnulhair", 1, false, 110, rtf_af_None),
    P("pnulth", 1, false, 110, rtf_af_None),
    P("pnulwave", 1, false, 110, rtf_af_None),
    P("pnul", 1, false, 110, rtf_af_None),
    P("pnuld", 1, false, 110, rtf_af_None),
    P("pnuldb", 1, false, 110, rtf_af_None),
    P("pnulw", 1, false, 110, rtf_af_None),
    P("pnulnone", 0, true, 110, rtf_af_None),
    P("pnstrike", 1, false, 111, rtf_af_None),
    P("pncf", 0, false, 112, rtf_af_None),
    P("pnf", 0, false, 113, rtf_af_None),
    P("pnfs", 0, false, 114, rtf_af_None),
    P("pnindent", 0, false, 115, rtf_af_None),
    P("pnsp", 0, false, 116, rtf_af_None),
    P("pnqc", 2, true, 117, rtf_af_None),
    P("pnql", 0, true, 117, rtf_af_None),
    P("pnqr", 1, true, 117, rtf_af_None),
    P("pnstart", 1, false, 118, rtf_af_None),
    P("pnseclvl", 1, false, 119, rtf_af_None),
    P("listid", 0, false, 120, rtf_af_None),
    P("listsimple", 1, false, 122, rtf_af_None),
    P("levelstartat", 1, false, 124, rtf_af_None),
    P("levelnfc", 0, false, 125, rtf_af_None),
    P("leveljc", 0, false, 126, rtf_af_None),
    P("levelold", 1, false, 127, rtf_af_None),
    P("levelindent", 0, false, 128, rtf_af_None),
    P("levelspace", 0, false, 129, rtf_af_None),
    P("levelfollow", 0, false, 130, rtf_af_None),
    P("levellegal", 1, false, 131, rtf_af_None),
    P("levelnorestart", 1, false, 132, rtf_af_None),
    P("listoverridecount", 0, false, 133, rtf_af_None),
    P("ls", 1, false, 134, rtf_af_ParaProp),
    P("listoverridestartat", 1, false, 135, rtf_af_None),
    P("ilvl", 1, false, 136, rtf_af_ParaProp),
    P("ftnalt", 0, false, 137, rtf_af_None),
    P("chftn", 0, false, 138, rtf_af_None),
    P("ftnrstcont", 0, true, 139, rtf_af_None),
    P("ftnrestart", 0, true, 139, rtf_af_None),
    P("ftnrstpg", 1, true, 139, rtf_af_None),
    P("row", 0, true, 140, rtf_af_None),
    P("nestrow", 1, true, 140, rtf_af_None),
    P("cell", 0, true, 141, rtf_af_None),
    P("nestcell", 1, true, 141, rtf_af_None),
    P("intbl", 0, false, 142, rtf_af_None),
    P("itap", 1, false, 143, rtf_af_None),
    P("lastrow", 0, true, 144, rtf_af_None),
    P("trowd", 0, false, 145, rtf_af_None),
    P("trql", 0, true, 146, rtf_af_None),
    P("trqr", 1, true, 146, rtf_af_None),
    P("trqc", 2, true, 146, rtf_af_None),
    P("trgaph", 0, false, 147, rtf_af_None),
    P("trleft", 0, false, 148, rtf_af_None),
    P("trrh", 0, false, 149, rtf_af_None),
    P("trhdr", 1, false, 150, rtf_af_None),
    P("trpaddl", 0, false, 151, rtf_af_None),
    P("trpaddr", 0, false, 152, rtf_af_None),
    P("trpaddt", 0, false, 153, rtf_af_None),
    P("trpaddb", 0, false, 154, rtf_af_None),
    P("trpaddfl", 0, false, 155, rtf_af_None),
    P("trpaddfr", 0, false, 156, rtf_af_None),
    P("trpaddft", 0, false, 157, rtf_af_None),
    P("trpaddfb", 0, false, 158, rtf_af_None),
    P("trspdl", 0, false, 159, rtf_af_None),
    P("trspdr", 0, false, 160, rtf_af_None),
    P("trspdt", 0, false, 161, rtf_af_None),
    P("trspdb", 0, false, 162, rtf_af_None),
    P("trspdfl", 0, false, 163, rtf_af_None),
    P("trspdfr", 0, false, 164, rtf_af_None),
    P("trspdft", 0, false, 165, rtf_af_None),
    P("trspdfb", 0, false, 166, rtf_af_None),
    P("trwWidth", 0, false, 167, rtf_af_None),
    P("trftsWidth", 0, false, 168, rtf_af_None),
    P("trkeep", 0, false, 169, rtf_af_None),
    P("clvmrg", 2, true, 170, rtf_af_None),
    P("clvmgf", 1, true, 170, rtf_af_None),
    P("clmrg", 2, true, 171, rtf_af_None),
    P("clmgf", 1, true, 171, rtf_af_None),
    P("cltxtbrl", 1, true, 172, rtf_af_None),
    P("cltxbtlr", 2, true, 172, rtf_af_None),
    P("clwWidth", 0, false, 173, rtf_af_None),
    P("clftsWidth", 0, false, 174, rtf_af_None),
    P("clcbpat", 0, false, 175, rtf_af_None),
    P("clcbpatraw", 0, false, 175, rtf_af_None),
    P("clcfpat", 0, false, 176, rtf_af_None),
    P("clshdng", 0, false, 177, rtf_af_None),
    P("clvertalt", 0, true, 178, rtf_af_None),
    P("clvertalc", 2, true, 178, rtf_af_None),
    P("clvertalb", 1, true, 178, rtf_af_None),
    P("cellx", 0, false, 179, rtf_af_None),
    P("trbrdrl", 0, true, 180, rtf_af_ParaProp),
    P("trbrdrt", 1, true, 180, rtf_af_ParaProp),
    P("trbrdrr", 2, true, 180, rtf_af_ParaProp),
    P("trbrdrb", 3, true, 180, rtf_af_ParaProp),
    P("trbrdrh", 0, true, 181, rtf_af_ParaProp),
    P("trbrdrv", 0, true, 181, rtf_af_ParaProp),
    P("clbrdrl", 0, true, 182, rtf_af_ParaProp),
    P("clbrdrt", 1, true, 182, rtf_af_ParaProp),
    P("clbrdrr", 2, true, 182, rtf_af_ParaProp),
    P("clbrdrb", 3, true, 182, rtf_af_ParaProp),
    P("absnoovrlp", 0, false, 183, rtf_af_ParaProp),
    P("lumetracbw", 0, false, 185, rtf_af_None),
    P("lumetracbh", 0, false, 186, rtf_af_None),
    P("lumetratbw", 0, false, 187, rtf_af_None),
    P("lumetracbwtw", 0, false, 188, rtf_af_None),
    P("lumetracbhtw", 0, false, 189, rtf_af_None),
    P("lumetratbwtw", 0, false, 190, rtf_af_None),
};

// The one ordering used for both sorting and searching. The two must agree, because a bisection
// over a table sorted by another rule would miss entries. Case counts, so "trwWidth" is found only
// in that spelling.
int CompareKeyword(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  // An empty view may hold a null pointer, which memcmp must not be given even for zero bytes,
  // hence the test of n.
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;  // memcmp compares unsigned bytes
  if (c != 0) return c;
  // With an equal common part the shorter word comes first: "li" stands before "line", and "line"
  // against "line" gives 0.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

// Sorted on the first call and unchanged afterwards, so positions returned by FindKeyword stay
// valid for the life of the program. Initialising a local static is safe across threads in C++11
// and later.
const std::vector<TLMRTFsymbol>& RTFKeywordTable() {
  static const std::vector<TLMRTFsymbol> table = [] {
    std::vector<TLMRTFsymbol> t(std::begin(kUnsortedTable), std::end(kUnsortedTable));
    // std::sort does not keep the order of equal elements, so if a word had two rows, the order of
    // the list above would not decide which one comes first.
    std::sort(t.begin(), t.end(), [](const TLMRTFsymbol& a, const TLMRTFsymbol& b) {
      return CompareKeyword(a.Keyword, b.Keyword) < 0;
    });
    return t;
  }();
  return table;
}

// Measured from the table, in bytes and without the terminating null, so a longer row raises the
// limit by itself. With the present rows the longest word is "listoverridestartat", which gives
// 19.
size_t RTFMaxKeywordLength() {
  static const size_t longest = [] {
    size_t n = 0;
    for (const TLMRTFsymbol& s : RTFKeywordTable()) n = std::max(n, std::strlen(s.Keyword));
    return n;
  }();
  return longest;
}

namespace {
// Gives the position in the sorted table, or -1. If the word is present it lies within lo to hi,
// both ends included. The loop narrows that range to at most two neighbours, which are then
// compared one by one.
int BisectKeyword(std::string_view Keyword) {
  const std::vector<TLMRTFsymbol>& t = RTFKeywordTable();
  int lo = 0, hi = static_cast<int>(t.size()) - 1;
  // An empty table makes hi -1, and reading entry lo below would then be out of range.
  if (hi < 0) return -1;
  // Must stop once lo and hi are neighbours: with lo 3 and hi 4 the middle is 3 again, and setting
  // lo to it would repeat without end.
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    const int c = CompareKeyword(t[static_cast<size_t>(mid)].Keyword, Keyword);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid;
    else
      hi = mid;
  }
  if (CompareKeyword(t[static_cast<size_t>(lo)].Keyword, Keyword) == 0) return lo;
  // With a single entry lo and hi are the same and it has just been compared, so the second test
  // is left out.
  if (hi != lo && CompareKeyword(t[static_cast<size_t>(hi)].Keyword, Keyword) == 0) return hi;
  return -1;
}
}  // namespace

// Every control word of a document is looked up: a hash instead of a bisection, each keyword
// mapped to the entry the bisection finds, so that a keyword listed twice answers the same.
int FindKeyword(std::string_view Keyword) {
  // The keys are views of the Keyword strings in the table, not copies. They stay valid because
  // those strings are literals that last as long as the program.
  static const std::unordered_map<std::string_view, int> index = [] {
    std::unordered_map<std::string_view, int> m;
    const std::vector<TLMRTFsymbol>& t = RTFKeywordTable();
    // Room for twice the number of rows keeps the map from rehashing while it is filled.
    m.reserve(t.size() * 2);
    // emplace leaves an existing key alone. A repeated word would change nothing anyway, since the
    // bisection gives the same position for both of its rows.
    for (const TLMRTFsymbol& sym : t) m.emplace(sym.Keyword, BisectKeyword(sym.Keyword));
    return m;
  }();
  // -1 tells DispatchKeyword to try the words outside the table. Any other answer can index
  // RTFKeywordTable directly.
  const auto it = index.find(Keyword);
  return it == index.end() ? -1 : it->second;
}

// ---- Dispatch ---------------------------------------------------------------------------------

TLMRTFErrorCode TLMRTFReader::DispatchKeyword(const TLMAnsiString& Keyword, int32_t Param,
                                              bool fParam) {
  // A word passes through stages until one takes it: the translation handler, the table,
  // DispatchExtraKeyword, then the character properties' own parser. What is left counts as
  // unknown and is ignored or makes its group skipped, without an error.
  TLMRTFErrorCode ec = rtf_ec_OK;
  // The handler can add text, suppress the built-in meaning, or both. doDefault starts as true, so
  // a handler that touches neither argument leaves the word to be read as usual.
  if (OnTranslateKeyword) {
    TLMAnsiString text;
    bool doDefault = true;
    OnTranslateKeyword(*this, Keyword, Param, fParam, text, doDefault);
    // The handler's text goes out byte by byte before the word's own effect, and even when
    // doDefault is false. The first failing byte ends the dispatch with its error, and the word
    // itself is then not applied.
    for (char c : text)
      if ((ec = OutputChar(static_cast<uint8_t>(c))) != rtf_ec_OK) return ec;
    if (!doDefault) return rtf_ec_OK;
  }
  const int i = FindKeyword(Keyword);
  if (i < 0) {
    // Must come before the unknown-word rule below: these words are missing from the table but
    // known, so clearing FSkipDestIfUnk keeps a group such as that of "shpinst" from being
    // skipped. ec holds a meaningful result only when the call returns true.
    if (DispatchExtraKeyword(Keyword, Param, fParam, ec)) {
      FSkipDestIfUnk = false;
      return ec;
    }
    TLMRTFCharProperties& chars = FRTFState.CharProps();
    // The character properties may know further words of their own, but are asked only in ordinary
    // text, where they have something to act on.
    if (FRTFState.rds == rdsNorm && chars.CanParseKeyword(Keyword)) {
      // Text before the word belongs to the old properties, so this call has to come before
      // ParseKeyword. If it fails, the properties stay as they were.
      if ((ec = OutputTextChar(0, false, true)) != rtf_ec_OK) return ec;
      chars.ParseKeyword(Keyword, Param, fParam);
      return rtf_ec_OK;
    }
    // An unknown word costs the group its content only when FSkipDestIfUnk is set. Otherwise just
    // the word is dropped and the text around it is still read, as RTF asks of readers.
    if (FSkipDestIfUnk) FRTFState.rds = rdsSkip;
    FSkipDestIfUnk = false;
    return rtf_ec_OK;
  }
  // A word found in the table settles the question the flag was raised for. Left set, it would
  // make a later unknown word skip the group.
  FSkipDestIfUnk = false;
  const TLMRTFsymbol& sym = RTFKeywordTable()[static_cast<size_t>(i)];
  switch (sym.Kwd) {
    case rtf_kwd_Char:
      // FSkipNext counts characters still to be passed over, and a character word counts as one of
      // them. With FSkipNext at 1, a "tab" is swallowed and the next character is put out again.
      if (FSkipNext > 0) {
        --FSkipNext;
        return rtf_ec_OK;
      }
      return OutputChar(static_cast<uint8_t>(sym.Idx));
    // The wide form needs both ordinary text and a handler for it; elsewhere the fallback byte is
    // used. "emspace" thus gives unit 8195 or a plain space, 32. A pending skip is taken first and
    // uses up one count, whichever form would have applied.
    case rtf_kwd_WideChar:
      // Whatever the output answers, a wide character never ends the read.
      if (FSkipNext > 0)
        --FSkipNext;
      else if (FRTFState.rds == rdsNorm && OnNewUnicodeText)
        OutputUnicodeChar(static_cast<wchar_t>(sym.DefValue & 0xFFFF));
      else if (sym.Idx != 0)
        OutputChar(static_cast<uint8_t>(sym.Idx));
      return rtf_ec_OK;
    case rtf_kwd_Dest:
      // Number 4 is shared by many words, so the two list words have to be told apart by name.
      // With KeepListText their group stays in the rdsNorm state and is only marked, so its
      // content is read as text; otherwise it is skipped like the rest.
      if (KeepListText && sym.Idx == 4 && FRTFState.rds == rdsNorm &&
          (Keyword == "listtext" || Keyword == "pntext")) {
        FRTFState.FInListText = true;
        return rtf_ec_OK;
      }
      return ChangeDestination(sym.Idx, 0);
    case rtf_kwd_Prop: {
      // A bare "b" gives 1, "b0" gives 0 and "ulnone7" still gives 0, because that row has UseDef
      // set.
      const int32_t value = sym.UseDef || !fParam ? sym.DefValue : Param;
      // Only changes of character formatting in ordinary text need the text before them put out
      // first. A paragraph property such as "qc" goes straight to ApplyProperty.
      if (FRTFState.rds == rdsNorm &&
          (sym.AffectTo == rtf_af_CharProp || sym.AffectTo == rtf_af_BothProp))
        if ((ec = OutputTextChar(0, false, true)) != rtf_ec_OK) return ec;
      return ApplyProperty(sym.Idx, value);
    }
    case rtf_kwd_Spec:
      // A missing number is passed as 0, so a "bin" without a count announces no bytes.
      return ParseSpecialKeyword(sym.Idx, fParam ? Param : 0);
  }
  // Reached only when a row's Kwd is none of the five kinds handled above, which means the table
  // itself is wrong and not the document.
  return rtf_ec_BadTable;
}

// ---- Keywords beyond the table ------------------------------------------------------------

bool TLMRTFReader::DispatchExtraKeyword(const TLMAnsiString& Keyword, int32_t Param, bool fParam,
                                        TLMRTFErrorCode& Result) {
  // True means the word is dealt with, even if it had no effect in the present state; false sends
  // it back to the caller's handling of unknown words. Result is other than rtf_ec_OK only when
  // StartShapeText fails.
  TLMRTFReaderState& st = FRTFState;
  Result = rtf_ec_OK;
  if (Keyword == "pagebb") {
    // Works as a switch: "pagebb" and "pagebb1" turn it on, "pagebb0" turns it off. Outside
    // ordinary text the word is accepted without effect.
    if (st.rds == rdsNorm) st.ParaProps.PageBreakBefore = !fParam || Param != 0;
    return true;
  }
  if (Keyword == "shp") {
    // Shapes inside a group of shapes are read as those outside one.
    if (st.rds == rdsNorm || st.rds == rdsShpInst) {
      // FInShape belongs to the group state, FShapeUsed to the reader as a whole. That lets
      // "shptxt" leave a mark which "shprslt", in a different group of the same shape, can still
      // see. Each new shape starts with the mark cleared.
      st.FInShape = true;
      FShapeUsed = false;
    }
    return true;
  }
  // Short words such as "sp" and "sn" have a meaning here only inside a shape. Anywhere else they
  // stay unknown and follow the rules for unknown words.
  if (!st.FInShape) return false;
  if (Keyword == "shpinst") {
    if (st.rds != rdsNorm && st.rds != rdsShpInst) return false;
    st.rds = rdsShpInst;
    return true;
  }
  // Only confirms that the word is known in this place. The state stays rdsShpInst, which "sn" and
  // "sv" both require.
  if (Keyword == "sp") return st.rds == rdsShpInst;
  if (Keyword == "sn") {
    if (st.rds != rdsShpInst) return false;
    st.rds = rdsShpPropName;
    // The name is gathered anew for each property. A leftover "pib" would make the next value be
    // read as a picture.
    FShapePropName.clear();
    return true;
  }
  if (Keyword == "sv") {
    // The name from "sn" decides how the value is read, so it has to come first. With "pib" the
    // value is kept; with any other name, or an empty one, it is skipped.
    if (st.rds != rdsShpInst) return false;
    // Of the properties' values only the picture a frame shows ("pib") is read.
    st.rds = FShapePropName == L"pib" ? rdsShpPropValue : rdsSkip;
    return true;
  }
  if (Keyword == "shptxt") {
    if (st.rds != rdsShpInst) return false;
    Result = StartShapeText();
    return true;
  }
  if (Keyword == "shprslt") {
    // The result is the same content drawn for readers without shapes: read only when the
    // shape itself gave nothing.
    if (st.rds == rdsNorm || st.rds == rdsShpInst)
      st.rds = FShapeUsed || st.rds == rdsShpInst ? rdsSkip : rdsNorm;
    return true;
  }
  return false;
}

TLMRTFErrorCode TLMRTFReader::StartShapeText() {
  TLMRTFReaderState& st = FRTFState;
  // Text before the shape goes out first, while the old position and state still hold. On an error
  // nothing of the shape has been set up.
  TLMRTFErrorCode ec = OutputTextChar(0, false, true);
  if (ec != rtf_ec_OK) return ec;
  // Stays false without a handler, and also inside another shape's text or a note, where the
  // handler is not asked. The text then joins the surrounding text.
  bool supported = false;
  if (OnShapeText && !st.FInShapeText && !st.FInNote)
    OnShapeText(*this, true, FPosition, supported);
  // Set whether or not the handler took the shape: its text is read in both cases, and reading
  // "shprslt" too would show the content twice.
  FShapeUsed = true;
  st.rds = rdsNorm;
  // Has to follow the handler call above, which is given the position in the surrounding text.
  FPosition = rtf_ts_NewPara;
  // A story of its own wherever it is read: a link whose result holds the shape does not
  // make its text a link.
  ++st.FStoryDepth;
  st.FieldCode.clear();
  // Unsupported, the text stays where the shape stands, as paragraphs of their own.
  if (!supported) return rtf_ec_OK;
  // Marks a story the handler accepted. While it is set, a shape inside this text does not ask for
  // a story of its own.
  st.FInShapeText = true;
  StartOwnText(FShapeOuterNesting, FShapeOuterImplicitRow);
  return rtf_ec_OK;
}

// ---- Destinations -------------------------------------------------------------------------------

TLMRTFErrorCode TLMRTFReader::ChangeDestination(int number, int32_t Value) {
  TLMRTFReaderState& st = FRTFState;
  // While in rdsUpr only "ud" (47) may change the state. The plain copy that comes first in such a
  // group can hold destinations of its own, and they must not open anything.
  if (st.rds == rdsUpr && number != 47) return rtf_ec_OK;
  // Once skipping, a group cannot be brought back by a destination nested in it. Number 0 stands
  // for no change.
  if (st.rds == rdsSkip || number == 0) return rtf_ec_OK;
  // For destinations that make sense only within one parent: "leveltext" in rdsListLevel becomes
  // rdsListLevelText, and in any other state its group is skipped. It overwrites st.rds, so
  // anything that depends on the old state has to be done before the call.
  auto inside = [&](TRTFrds here, TRTFrds then) { st.rds = st.rds == here ? then : rdsSkip; };
  switch (number) {
    case 1:
      // Remembers where the picture stands, so that case 3 can mark it as coming from this group.
      st.rds = rdsShpPict;
      break;
    case 2:
      // The second form of a picture is wanted only if the first was not inserted; reading both
      // would show it twice.
      st.rds = FShpPictInserted ? rdsSkip : rdsNorm;
      break;
    case 3:
      // A picture inside a pending one is passed over; the outer one is still read.
      if (FPicture || st.rds == rdsPict) {
        st.rds = rdsSkip;
        break;
      }
      if (OnNewPicture) {
        FPicture = std::make_unique<TLMRTFPicture>();
        // Has to be read before st.rds is set to rdsPict below, which loses where the picture came
        // from.
        FPicture->ShpPict = st.rds == rdsShpPict;
      }
      // Set even without a handler, so that the picture's data is not taken for text.
      st.rds = rdsPict;
      // The hex decoding starts afresh, so half a byte left from earlier data cannot shift the new
      // data. Embedded objects use the same two fields in case 44.
      FPicHexStrt = true;
      FPicHexVal = 0;
      break;
    case 4:
      st.rds = rdsSkip;
      break;
    case 5:
      // Unlike the style sheet, a later font table replaces the earlier one.
      FFontTable.Clear();
      st.rds = rdsFontTable;
      break;
    case 60:
      // A font's alternative name is kept apart from the name read so far.
      if (st.rds == rdsFontTable && !FFontTable.Empty()) {
        // The name may be only partly read when this group opens. That part is added to the font
        // now, and the buffer is emptied so that the alternative name starts clean.
        FFontTable.Last().Name += TakeTmpString();
        FTmpString.clear();
        st.rds = rdsFontAlt;
      } else {
        st.rds = rdsSkip;
      }
      break;
    case 6:
      // A read takes its first style sheet: what was built on it must not lose its entries.
      // The handler still hears of a later one (an insertion refuses it); the group itself,
      // skipped, adds nothing, so the handler sees the first sheet as it was.
      if (FStyleSheetRead) {
        st.rds = rdsSkip;
        if (OnStyleSheet) OnStyleSheet(*this);
        break;
      }
      FStyleSheet.Clear();
      // Without a handler the sheet's group is skipped, and the table just cleared stays empty.
      st.rds = OnStyleSheet ? rdsStyleSheet : rdsSkip;
      break;
    case 7:
      FColorTable.Clear();
      // The table gets its first entry at once, so there is already a colour in place when the
      // first component is read.
      FColorTable.Add();
      st.rds = rdsColorTable;
      break;
    // No row of the keyword table has numbers 8 to 11, so DispatchKeyword does not send them;
    // Value carries the style's number. Number 9 with Value 3, for example, makes the last entry
    // character style 3.
    case 8:
    case 9:
    case 10:
    case 11:
      if (!FStyleSheet.Empty()) {
        static constexpr TLMRTFStyleSheetType kTypes[] = {rtf_sst_Par, rtf_sst_Char, rtf_sst_Sect,
                                                          rtf_sst_Table};
        TLMRTFStyleSheetEntry& e = FStyleSheet[FStyleSheet.Count() - 1];
        e.Number = Value;
        // kTypes follows the order of the case labels: 8 picks index 0 and 11 picks index 3, the
        // last. Another label here would need another element.
        e.StyleType = kTypes[number - 8];
        // Called after Number is written, so that the sheet learns of the change with the new
        // number already in place.
        FStyleSheet.NumbersChanged();
      }
      st.rds = rdsStyleSheetEntry;
      FTmpString.clear();
      break;
    case 12:
      // Put out before the state changes, so that text in front of the bookmark is not mixed with
      // its name, which FTmpString then gathers from empty.
      OutputTextChar(0, true, true);
      st.FBmkStartName.clear();
      FTmpString.clear();
      st.rds = rdsBmkStart;
      break;
    case 13:
      st.rds = rdsInfo;
      break;
    case 14:
    case 15:
    case 16:
      // Words such as "title" count only directly inside the document information; elsewhere their
      // content is skipped and does not turn up in the text.
      if (st.rds == rdsInfo) {
        st.rds = number == 14 ? rdsAuthor : number == 15 ? rdsTitle : rdsDocComm;
        FTmpString.clear();
      } else {
        st.rds = rdsSkip;
      }
      break;
    case 17:
      // Text standing before the field goes out while the state is still that of the surrounding
      // text.
      OutputTextChar(0, true, true);
      st.rds = rdsField;
      break;
    case 18:
      // Outside a field the word changes nothing, so the group keeps its state and is not skipped.
      // Inside one, what an earlier field left behind is cleared, above all FFieldInserted, which
      // case 19 reads to decide about the result.
      if (st.rds == rdsField) {
        st.FieldCode.clear();
        st.FFieldInserted = false;
        st.FFieldPictureIncluded = false;
        FInvalidFieldPicture.reset();
        st.rds = rdsFldInst;
      }
      break;
    case 19:
      // The field has a result: it shows that, not its instruction's placeholder text.
      st.FMacroText.clear();
      // The enclosing group holds its own copy of the state, and the text would come back with it
      // when this group closes, so both copies are cleared.
      if (!FSaveList.empty()) FSaveList.back()->FMacroText.clear();
      // A field already inserted from its instruction does not need its stored result, which would
      // repeat it. The mark is used up here.
      if (st.FFieldInserted) {
        st.rds = rdsSkip;
        st.FFieldInserted = false;
      } else {
        st.rds = rdsNorm;
      }
      break;
    case 20:
      st.rds = rdsNorm;
      break;
    // The plain header and the right-page one are the same kind, so a later one of either goes to
    // the same place. Left and first pages have kinds of their own, and the footers are arranged
    // alike.
    case 21:
    case 25:
      return DoHeaderFooter(rtf_hf_Header);
    case 22:
    case 26:
      return DoHeaderFooter(rtf_hf_Footer);
    case 23:
      return DoHeaderFooter(rtf_hf_HeaderL);
    case 24:
      return DoHeaderFooter(rtf_hf_FooterL);
    case 27:
      return DoHeaderFooter(rtf_hf_HeaderF);
    case 28:
      return DoHeaderFooter(rtf_hf_FooterF);
    case 29:
      return DoNoteStart();
    case 30:
      inside(rdsPN, rdsPNTextAfter);
      break;
    case 31:
      inside(rdsPN, rdsPNTextBefore);
      break;
    case 32:
      st.rds = rdsPN;
      // Each "pn" group starts with a fresh marker and discards the previous one.
      FMarker = std::make_unique<TLMRTFMarkerProperties>();
      break;
    // No row of the keyword table has number 33, so DispatchKeyword does not reach this case.
    // Value is the section level, kept for reading the group.
    case 33:
      FCurPNSecLvl = Value;
      st.rds = rdsPNSecLvl;
      break;
    case 34:
      FListTable.clear();
      // Invalidated whenever lists are removed or added, here and in case 35, so that no look-up
      // by list id rests on the former content.
      FListIds.Invalidate();
      st.rds = rdsListTable;
      break;
    case 35:
      // The new list has to be added before inside() runs, since that call replaces the very state
      // tested here. Outside the list table no list is added and the group is skipped.
      if (st.rds == rdsListTable) FListTable.push_back(std::make_unique<TLMRTFList97>());
      FListIds.Invalidate();
      inside(rdsListTable, rdsList);
      break;
    case 36:
      // In a wrong place the state is simply kept, unlike the destinations that go through
      // inside().
      if (st.rds == rdsList) st.rds = rdsListName;
      break;
    case 37:
      // A level belongs to the list opened last, hence the test for an empty table before back().
      // As in case 35, this comes before the change of state.
      if (st.rds == rdsList && !FListTable.empty())
        FListTable.back()->Levels.push_back(std::make_unique<TLMRTFListLevel97>());
      inside(rdsList, rdsListLevel);
      break;
    case 38:
      inside(rdsListLevel, rdsListLevelText);
      break;
    case 39:
      inside(rdsListLevel, rdsListLevelNumbers);
      break;
    case 40:
      FListOverrideTable.clear();
      // Plays the same part for the overrides as FListIds does for the lists, and is likewise
      // invalidated again when an override is added in case 41.
      FOverrideNumbers.Invalidate();
      st.rds = rdsLOTable;
      break;
    case 41:
      if (st.rds == rdsLOTable) FListOverrideTable.push_back(std::make_unique<TLMRTFListOverride97>());
      FOverrideNumbers.Invalidate();
      inside(rdsLOTable, rdsLO);
      break;
    case 42:
      // The level is added to the override opened last, and again before inside() changes the
      // state.
      if (st.rds == rdsLO && !FListOverrideTable.empty()) FListOverrideTable.back()->AddNew();
      inside(rdsLO, rdsLOLevel);
      break;
    case 43:
      if (OnNewObject) {
        FObject = std::make_unique<TLMRTFObject>();
        st.rds = rdsObject;
      } else {
        // Without a handler the object's group is read as ordinary content, so its result can
        // still appear in the text.
        st.rds = rdsNorm;
      }
      break;
    case 44:
      if (st.rds == rdsObject) {
        st.rds = rdsObjData;
        // Cleared as the data begins, so that case 45 judges by this object and not by an earlier
        // one.
        FObjectInserted = false;
        FPicHexStrt = true;
        FPicHexVal = 0;
      } else {
        st.rds = rdsSkip;
      }
      break;
    case 45:
      // The result stands in for an object that could not be inserted. It relies on the object's
      // data having been read before it.
      st.rds = FObjectInserted ? rdsSkip : rdsNorm;
      break;
    case 46:
      st.rds = rdsUpr;
      break;
    case 47:
      if (st.rds == rdsUpr) {
        TRTFrds found = rdsNorm;
        // Goes outwards from the innermost saved group to the first that is not rdsUpr, so the
        // Unicode copy is read as whatever the "upr" group stood in. With saved states rdsInfo,
        // rdsUpr, rdsUpr the answer is rdsInfo; if all are rdsUpr, it stays rdsNorm. The test in
        // the loop head ends it after index 0 without the unsigned counter wrapping into use.
        for (size_t k = FSaveList.size(); k-- > 0;)
          if (FSaveList[k]->rds != rdsUpr) {
            found = FSaveList[k]->rds;
            break;
          }
        st.rds = found;
      } else {
        st.rds = rdsSkip;
      }
      break;
    default:
      // A number without a case has its group skipped, so that its content does not land in the
      // text.
      st.rds = rdsSkip;
      break;
  }
  return rtf_ec_OK;
}

}  // namespace lectara

// Paragraph styles written as CSS declarations.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "foundation/LMFuncs.Markup.h"
#include "styles/LMStyle.Output.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

namespace {

// Four lengths in the style sheet's units, in the order CSS shorthands take them.
struct TCSSBox {
  TLMStyleLength Top = 0, Right = 0, Bottom = 0, Left = 0;
  bool operator==(const TCSSBox&) const = default;
};

TCSSBox BoxOf(const TLMRect& r) { return {r.GetTop(), r.GetRight(), r.GetBottom(), r.GetLeft()}; }

bool HasBorder(const TCustomLMParaInfo& s) {
  return s.GetBorder().GetStyle() != lmbNone && s.GetBorder().GetColor() != clNone;
}

// The room the border lines take: nothing for a border without colour.
TLMStyleLength TotalBorderWidth(const TCustomLMParaInfo& s) {
  return s.GetBorder().GetColor() == clNone ? 0 : s.GetBorder().GetTotalWidth();
}

// The indents and spacing left outside the padding and the border, none below 0.
TCSSBox MarginsOf(const TCustomLMParaInfo& s, const TCSSBox& padding) {
  const TLMStyleLength t = TotalBorderWidth(s);
  auto m = [t](TLMStyleLength v, TLMStyleLength pad) { return std::max(v - pad - t, 0); };
  return {m(s.GetSpaceBefore(), padding.Top), m(s.GetRightIndent(), padding.Right),
          m(s.GetSpaceAfter(), padding.Bottom), m(s.GetLeftIndent(), padding.Left)};
}

// 150 percent as "1.50".
TLMAnsiString PercentAsFactor(int32_t percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%.2d", static_cast<int>(percent / 100),
                static_cast<int>(percent % 100));
  return text;
}

const char* AlignmentCSS(TLMAlignment a) {
  switch (a) {
    case lmaRight:
      return "right";
    case lmaCenter:
      return "center";
    case lmaJustify:
    case lmaDistribute:
      return "justify";
    default:
      return "left";
  }
}

const char* LastLineAlignmentCSS(TLMLastLineAlignment a) {
  switch (a) {
    case lmllaLeft:
      return "left";
    case lmllaRight:
      return "right";
    case lmllaCenter:
      return "center";
    case lmllaJustify:
      return "justify";
    default:
      return "auto";
  }
}

const char* BorderStyleCSS(TLMBorderStyle s) {
  switch (s) {
    case lmbNone:
      return "none";
    case lmbSingle:
      return "solid";
    default:
      return "double";
  }
}

}  // namespace

void TCustomLMParaInfo::SaveCSSToStream(TStream& stream, const TCustomLMParaInfo* baseStyle,
                                        bool multiline, bool ignoreLeftAlignment,
                                        bool ignoreLeftIndents) const {
  const TCustomLMParaInfo* b = baseStyle;
  const TLMStyle* sheet = GetLMStyle();
  auto size = [sheet](TLMStyleLength v) {
    return sheet ? sheet->GetCSSSize(v) : IntToStrA(v) + "px";
  };
  auto put = [&](std::string_view name, const TLMAnsiString& value) {
    WriteStrToStreamEx(stream, " " + TLMAnsiString(name) + ": " + value + ";", multiline);
  };
  auto opt = [](const TCustomLMParaInfo& s, TLMParaOption o) { return s.GetOptions().Contains(o); };

  const TLMAlignment align = GetAlignment();
  if (b ? b->GetAlignment() != align : (!ignoreLeftAlignment || align != lmaLeft)) {
    put("text-align", AlignmentCSS(align));
    if (align == lmaJustify && b) put("text-justify", "inter-word");
    if (align == lmaDistribute) put("text-justify", "distribute");
  }
  if ((align == lmaJustify || align == lmaDistribute) &&
      (!b || b->GetAlignment() != align || b->GetLastLineAlignment() != GetLastLineAlignment()))
    put("text-align-last", LastLineAlignmentCSS(GetLastLineAlignment()));
  if (b ? b->GetBiDiMode() != GetBiDiMode() : GetBiDiMode() != lmbdUnspecified)
    put("direction", BiDiModeToCSS(GetBiDiMode()));
  if (!ignoreLeftIndents && (!b || b->GetFirstIndent() != GetFirstIndent()))
    put("text-indent", size(GetFirstIndent()));

  const bool spacingDiffers = b && (b->GetLineSpacingType() != GetLineSpacingType() ||
                                    b->GetLineSpacing() != GetLineSpacing());
  switch (GetLineSpacingType()) {
    case lmlsPercent:
      if (b ? spacingDiffers : GetLineSpacing() != 100)
        put("line-height", PercentAsFactor(GetLineSpacing()));
      break;
    case lmlsLineHeightAtLeast:
    case lmlsLineHeightExact:
      if (!b || spacingDiffers) put("line-height", size(GetLineSpacing()));
      break;
    default:
      break;
  }

  struct TOptionCSS {
    TLMParaOption Option;
    const char* Name;
    const char* On;
    const char* Off;
  };
  static constexpr TOptionCSS kOptions[] = {
      {lmpaoNoWrap, "white-space", "nowrap", "normal"},
      {lmpaoKeepLinesTogether, "page-break-inside", "avoid", "auto"},
      {lmpaoKeepWithNext, "page-break-after", "avoid", "auto"},
  };
  for (const TOptionCSS& o : kOptions) {
    if (opt(*this, o.Option))
      put(o.Name, o.On);
    else if (b && opt(*b, o.Option))
      put(o.Name, o.Off);
  }

  const TLMBorder& border = GetBorder();
  TCSSBox padding;
  if (HasBorder(*this)) {
    put("border-color", ColorToHTMLStrA(border.GetColor(), false));
    put("border-style", BorderStyleCSS(border.GetStyle()));
    put("border-width", size(TotalBorderWidth(*this)));
    const TLMBooleanRect& visible = border.GetVisibleBorders();
    if (!visible.GetTop()) put("border-top", "none");
    if (!visible.GetRight()) put("border-right", "none");
    if (!visible.GetBottom()) put("border-bottom", "none");
    if (!visible.GetLeft()) put("border-left", "none");
    padding = BoxOf(border.GetBorderOffsets());
  } else if (b && HasBorder(*b)) {
    put("border", "none");
  }
  const TCSSBox basePadding =
      b && HasBorder(*b) ? BoxOf(b->GetBorder().GetBorderOffsets()) : TCSSBox{};

  const TColor back = GetBackground().GetColor();
  if (b ? b->GetBackground().GetColor() != back : back != clNone)
    put("background", ColorToCSSStr(back));
  if (back != clNone) {
    const TCSSBox offsets = BoxOf(GetBackground().GetBorderOffsets());
    padding = {std::max(padding.Top, offsets.Top), std::max(padding.Right, offsets.Right),
               std::max(padding.Bottom, offsets.Bottom), std::max(padding.Left, offsets.Left)};
  }
  if (!b || !(basePadding == padding))
    put("padding", size(padding.Top) + " " + size(padding.Right) + " " + size(padding.Bottom) +
                       " " + size(padding.Left));

  const TCSSBox baseMargins = b ? MarginsOf(*b, basePadding) : TCSSBox{};
  const TCSSBox margins = MarginsOf(*this, padding);
  if (!b || !(baseMargins == margins)) {
    if (ignoreLeftIndents) {
      put("margin-top", size(margins.Top));
      put("margin-right", size(margins.Right));
      put("margin-bottom", size(margins.Bottom));
    } else {
      put("margin", size(margins.Top) + " " + size(margins.Right) + " " + size(margins.Bottom) +
                        " " + size(margins.Left));
    }
  }
}

}  // namespace lectara

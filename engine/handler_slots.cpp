// The handler slots: one line per slot, its SET handler then its SHOW handler. A slot whose
// handler family is not in the engine yet refuses both with "--P". Show-only slots store
// nothing (AcceptNoop as SET), store-only slots show nothing.
#include <array>

#include "engine/command.h"
#include "handlers/first/system_bits.h"
#include "handlers/first/system_flags.h"
#include "handlers/first/three_bit_fields.h"

namespace {

struct HandlerSlot {
  CommandHandler set;
  CommandHandler show;
};

constexpr HandlerSlot kHandlerSlots[kHandlerSlotCount] = {
    /*   0 */ {SetSystemFlag, ShowSystemFlag},
    /*   1 */ {SetRangeFlagPair, ShowRangeFlagPair},
    /*   2 */ {SetOptionByte, ShowOptionByte},
    /*   3 */ {SetIndexedPortCode, ShowIndexedPortCode},
    /*   4 */ {SetSystemMode, ShowSystemMode},
    /*   5 */ {SetHourlyPattern, ShowHourlyPattern},
    /*   6 */ {SetIndexedNumber, ShowIndexedNumber},
    /*   7 */ {SetPortList, ShowPortList},
    /*   8 */ {SetSystemValue, ShowSystemValue},
    /*   9 */ {SetValuePairTable, ShowValuePairTable},
    /*  10 */ {RejectNotAvailable, RejectNotAvailable},
    /*  11 */ {RejectNotAvailable, RejectNotAvailable},
    /*  12 */ {SetFlagPair, ShowFlagPair},
    /*  13 */ {RejectNotAvailable, RejectNotAvailable},
    /*  14 */ {RejectNotAvailable, RejectNotAvailable},
    /*  15 */ {RejectNotAvailable, RejectNotAvailable},
    /*  16 */ {RejectNotAvailable, RejectNotAvailable},
    /*  17 */ {RejectNotAvailable, RejectNotAvailable},
    /*  18 */ {RejectNotAvailable, RejectNotAvailable},
    /*  19 */ {RejectNotAvailable, RejectNotAvailable},
    /*  20 */ {RejectNotAvailable, RejectNotAvailable},
    /*  21 */ {RejectNotAvailable, RejectNotAvailable},
    /*  22 */ {AcceptNoop, RejectNotAvailable},  // shows only
    /*  23 */ {RejectNotAvailable, RejectNotAvailable},
    /*  24 */ {RejectNotAvailable, RejectNotAvailable},
    /*  25 */ {RejectNotAvailable, RejectNotAvailable},
    /*  26 */ {RejectNotAvailable, RejectNotAvailable},
    /*  27 */ {RejectNotAvailable, RejectNotAvailable},
    /*  28 */ {RejectNotAvailable, RejectNotAvailable},
    /*  29 */ {RejectNotAvailable, RejectNotAvailable},
    /*  30 */ {RejectNotAvailable, RejectNotAvailable},
    /*  31 */ {RejectNotAvailable, RejectNotAvailable},
    /*  32 */ {RejectNotAvailable, RejectNotAvailable},
    /*  33 */ {RejectNotAvailable, RejectNotAvailable},
    /*  34 */ {AcceptNoop, RejectNotAvailable},  // shows only
    /*  35 */ {RejectNotAvailable, RejectNotAvailable},
    /*  36 */ {RejectNotAvailable, RejectNotAvailable},
    /*  37 */ {RejectNotAvailable, RejectNotAvailable},
    /*  38 */ {RejectNotAvailable, RejectNotAvailable},
    /*  39 */ {RejectNotAvailable, RejectNotAvailable},
    /*  40 */ {RejectNotAvailable, RejectNotAvailable},
    /*  41 */ {RejectNotAvailable, RejectNotAvailable},
    /*  42 */ {RejectNotAvailable, RejectNotAvailable},
    /*  43 */ {RejectNotAvailable, RejectNotAvailable},
    /*  44 */ {RejectNotAvailable, RejectNotAvailable},
    /*  45 */ {RejectNotAvailable, RejectNotAvailable},
    /*  46 */ {RejectNotAvailable, RejectNotAvailable},
    /*  47 */ {RejectNotAvailable, RejectNotAvailable},
    /*  48 */ {RejectNotAvailable, RejectNotAvailable},
    /*  49 */ {RejectNotAvailable, RejectNotAvailable},
    /*  50 */ {RejectNotAvailable, RejectNotAvailable},
    /*  51 */ {RejectNotAvailable, RejectNotAvailable},
    /*  52 */ {RejectNotAvailable, RejectNotAvailable},
    /*  53 */ {RejectNotAvailable, RejectNotAvailable},
    /*  54 */ {RejectNotAvailable, RejectNotAvailable},
    /*  55 */ {RejectNotAvailable, RejectNotAvailable},
    /*  56 */ {RejectNotAvailable, RejectNotAvailable},
    /*  57 */ {RejectNotAvailable, RejectNotAvailable},
    /*  58 */ {RejectNotAvailable, RejectNotAvailable},
    /*  59 */ {RejectNotAvailable, RejectNotAvailable},
    /*  60 */ {RejectNotAvailable, RejectNotAvailable},  // not available
    /*  61 */ {RejectNotAvailable, AcceptNoop},  // stores only
    /*  62 */ {RejectNotAvailable, RejectNotAvailable},
    /*  63 */ {RejectNotAvailable, RejectNotAvailable},
    /*  64 */ {RejectNotAvailable, RejectNotAvailable},
    /*  65 */ {RejectNotAvailable, RejectNotAvailable},
    /*  66 */ {RejectNotAvailable, RejectNotAvailable},
    /*  67 */ {AcceptNoop, RejectNotAvailable},  // shows only
    /*  68 */ {RejectNotAvailable, RejectNotAvailable},
    /*  69 */ {RejectNotAvailable, RejectNotAvailable},
    /*  70 */ {RejectNotAvailable, RejectNotAvailable},
    /*  71 */ {RejectNotAvailable, RejectNotAvailable},
    /*  72 */ {RejectNotAvailable, RejectNotAvailable},
    /*  73 */ {RejectNotAvailable, RejectNotAvailable},
    /*  74 */ {RejectNotAvailable, RejectNotAvailable},
    /*  75 */ {RejectNotAvailable, RejectNotAvailable},
    /*  76 */ {RejectNotAvailable, RejectNotAvailable},
    /*  77 */ {RejectNotAvailable, RejectNotAvailable},
    /*  78 */ {RejectNotAvailable, RejectNotAvailable},
    /*  79 */ {RejectNotAvailable, RejectNotAvailable},
    /*  80 */ {RejectNotAvailable, RejectNotAvailable},
    /*  81 */ {RejectNotAvailable, RejectNotAvailable},
    /*  82 */ {RejectNotAvailable, RejectNotAvailable},
    /*  83 */ {RejectNotAvailable, RejectNotAvailable},
    /*  84 */ {RejectNotAvailable, AcceptNoop},  // stores only
    /*  85 */ {RejectNotAvailable, RejectNotAvailable},
    /*  86 */ {RejectNotAvailable, RejectNotAvailable},
    /*  87 */ {RejectNotAvailable, RejectNotAvailable},
    /*  88 */ {RejectNotAvailable, RejectNotAvailable},
    /*  89 */ {RejectNotAvailable, RejectNotAvailable},
    /*  90 */ {RejectNotAvailable, RejectNotAvailable},
    /*  91 */ {RejectNotAvailable, RejectNotAvailable},
    /*  92 */ {RejectNotAvailable, RejectNotAvailable},
    /*  93 */ {RejectNotAvailable, RejectNotAvailable},
    /*  94 */ {RejectNotAvailable, RejectNotAvailable},
    /*  95 */ {RejectNotAvailable, RejectNotAvailable},
    /*  96 */ {AcceptNoop, RejectNotAvailable},  // shows only
    /*  97 */ {RejectNotAvailable, RejectNotAvailable},
    /*  98 */ {AcceptNoop, RejectNotAvailable},  // shows only
    /*  99 */ {RejectNotAvailable, RejectNotAvailable},
    /* 100 */ {AcceptNoop, RejectNotAvailable},  // shows only
    /* 101 */ {RejectNotAvailable, RejectNotAvailable},
    /* 102 */ {RejectNotAvailable, RejectNotAvailable},
    /* 103 */ {RejectNotAvailable, RejectNotAvailable},
    /* 104 */ {RejectNotAvailable, RejectNotAvailable},
    /* 105 */ {RejectNotAvailable, RejectNotAvailable},
    /* 106 */ {RejectNotAvailable, RejectNotAvailable},
    /* 107 */ {AcceptNoop, RejectNotAvailable},  // shows only
    /* 108 */ {RejectNotAvailable, RejectNotAvailable},
    /* 109 */ {RejectNotAvailable, RejectNotAvailable},
    /* 110 */ {RejectNotAvailable, RejectNotAvailable},
    /* 111 */ {RejectNotAvailable, RejectNotAvailable},
    /* 112 */ {RejectNotAvailable, RejectNotAvailable},
    /* 113 */ {RejectNotAvailable, RejectNotAvailable},
    /* 114 */ {RejectNotAvailable, RejectNotAvailable},
    /* 115 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 116 */ {RejectNotAvailable, RejectNotAvailable},
    /* 117 */ {RejectNotAvailable, RejectNotAvailable},
    /* 118 */ {RejectNotAvailable, RejectNotAvailable},
    /* 119 */ {RejectNotAvailable, RejectNotAvailable},
    /* 120 */ {RejectNotAvailable, RejectNotAvailable},
    /* 121 */ {RejectNotAvailable, RejectNotAvailable},
    /* 122 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 123 */ {RejectNotAvailable, RejectNotAvailable},
    /* 124 */ {RejectNotAvailable, RejectNotAvailable},
    /* 125 */ {RejectNotAvailable, RejectNotAvailable},
    /* 126 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 127 */ {RejectNotAvailable, RejectNotAvailable},
    /* 128 */ {RejectNotAvailable, RejectNotAvailable},
    /* 129 */ {RejectNotAvailable, RejectNotAvailable},
    /* 130 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 131 */ {RejectNotAvailable, RejectNotAvailable},
    /* 132 */ {RejectNotAvailable, RejectNotAvailable},
    /* 133 */ {RejectNotAvailable, RejectNotAvailable},
    /* 134 */ {RejectNotAvailable, RejectNotAvailable},
    /* 135 */ {RejectNotAvailable, RejectNotAvailable},
    /* 136 */ {RejectNotAvailable, RejectNotAvailable},
    /* 137 */ {RejectNotAvailable, RejectNotAvailable},
    /* 138 */ {RejectNotAvailable, RejectNotAvailable},
    /* 139 */ {RejectNotAvailable, RejectNotAvailable},
    /* 140 */ {RejectNotAvailable, AcceptNoop},  // stores only
    /* 141 */ {RejectNotAvailable, RejectNotAvailable},
    /* 142 */ {RejectNotAvailable, RejectNotAvailable},
    /* 143 */ {RejectNotAvailable, RejectNotAvailable},
    /* 144 */ {RejectNotAvailable, RejectNotAvailable},
    /* 145 */ {RejectNotAvailable, RejectNotAvailable},
    /* 146 */ {RejectNotAvailable, RejectNotAvailable},
    /* 147 */ {RejectNotAvailable, RejectNotAvailable},
    /* 148 */ {RejectNotAvailable, RejectNotAvailable},
    /* 149 */ {RejectNotAvailable, RejectNotAvailable},
    /* 150 */ {SetPointedChangeValue, ShowPointedChangeValue},
    /* 151 */ {SetChangeByte, ShowChangeByte},
    /* 152 */ {RejectNotAvailable, RejectNotAvailable},
    /* 153 */ {SetThreeBitField, ShowThreeBitField},
    /* 154 */ {SetRecordEightField, ShowRecordEightField},
    /* 155 */ {SetGroupThreeBitPair, ShowGroupThreeBitPair},
    /* 156 */ {SetExtensionFlag, ShowExtensionFlag},
    /* 157 */ {SetExtensionNumberSlots, ShowExtensionNumberSlots},
    /* 158 */ {SetExtensionCodeSlots, ShowExtensionCodeSlots},
    /* 159 */ {SetRecordNibble, ShowRecordNibble},
    /* 160 */ {RejectNotAvailable, RejectNotAvailable},
    /* 161 */ {RejectNotAvailable, RejectNotAvailable},
    /* 162 */ {RejectNotAvailable, RejectNotAvailable},
    /* 163 */ {RejectNotAvailable, RejectNotAvailable},
    /* 164 */ {RejectNotAvailable, RejectNotAvailable},
    /* 165 */ {RejectNotAvailable, RejectNotAvailable},
    /* 166 */ {RejectNotAvailable, RejectNotAvailable},
    /* 167 */ {RejectNotAvailable, RejectNotAvailable},
    /* 168 */ {RejectNotAvailable, RejectNotAvailable},
    /* 169 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 170 */ {RejectNotAvailable, RejectNotAvailable},
    /* 171 */ {RejectNotAvailable, RejectNotAvailable},
    /* 172 */ {RejectNotAvailable, RejectNotAvailable},
    /* 173 */ {RejectNotAvailable, RejectNotAvailable},
    /* 174 */ {RejectNotAvailable, RejectNotAvailable},
    /* 175 */ {RejectNotAvailable, RejectNotAvailable},
    /* 176 */ {RejectNotAvailable, RejectNotAvailable},
    /* 177 */ {RejectNotAvailable, RejectNotAvailable},
    /* 178 */ {RejectNotAvailable, RejectNotAvailable},
    /* 179 */ {RejectNotAvailable, RejectNotAvailable},
    /* 180 */ {RejectNotAvailable, RejectNotAvailable},
    /* 181 */ {RejectNotAvailable, RejectNotAvailable},
    /* 182 */ {RejectNotAvailable, RejectNotAvailable},
    /* 183 */ {RejectNotAvailable, RejectNotAvailable},
    /* 184 */ {RejectNotAvailable, RejectNotAvailable},
    /* 185 */ {RejectNotAvailable, RejectNotAvailable},
    /* 186 */ {RejectNotAvailable, RejectNotAvailable},
    /* 187 */ {RejectNotAvailable, RejectNotAvailable},
    /* 188 */ {RejectNotAvailable, RejectNotAvailable},
    /* 189 */ {RejectNotAvailable, RejectNotAvailable},
    /* 190 */ {RejectNotAvailable, RejectNotAvailable},
    /* 191 */ {RejectNotAvailable, RejectNotAvailable},
    /* 192 */ {RejectNotAvailable, RejectNotAvailable},
    /* 193 */ {RejectNotAvailable, RejectNotAvailable},
    /* 194 */ {RejectNotAvailable, RejectNotAvailable},
    /* 195 */ {RejectNotAvailable, RejectNotAvailable},
    /* 196 */ {RejectNotAvailable, RejectNotAvailable},
    /* 197 */ {RejectNotAvailable, RejectNotAvailable},  // shows only; a store is refused
    /* 198 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 199 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 200 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 201 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 202 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 203 */ {AcceptNoop, AcceptNoop},  // selected by no row
    /* 204 */ {RejectNotAvailable, RejectNotAvailable},
    /* 205 */ {RejectNotAvailable, RejectNotAvailable},
    /* 206 */ {RejectNotAvailable, RejectNotAvailable},
    /* 207 */ {RejectNotAvailable, RejectNotAvailable},
    /* 208 */ {RejectNotAvailable, RejectNotAvailable},
};

template <CommandHandler HandlerSlot::*Side>
constexpr std::array<CommandHandler, kHandlerSlotCount> SideOf() {
  std::array<CommandHandler, kHandlerSlotCount> side{};
  for (int s = 0; s < kHandlerSlotCount; ++s) side[s] = kHandlerSlots[s].*Side;
  return side;
}

}  // namespace

constinit const std::array<CommandHandler, kHandlerSlotCount> SetHandlerTable = SideOf<&HandlerSlot::set>();
constinit const std::array<CommandHandler, kHandlerSlotCount> ShowHandlerTable = SideOf<&HandlerSlot::show>();

// Generated from the settings catalogue: one named constant per setting id that has a
// key name, then one per nameless setting that a rule feature names. Do not edit by hand;
// regenerate instead.
#pragma once

#include "platform/win_types.h"

constexpr DWORD kDmDeviceName = 1;
constexpr DWORD kDmSpecVersion = 2;
constexpr DWORD kDmDriverVersion = 3;
constexpr DWORD kDmSize = 4;
constexpr DWORD kDmDriverExtra = 5;
constexpr DWORD kDmFields = 6;
constexpr DWORD kDmOrientation = 7;
constexpr DWORD kDmPaperSize = 8;
constexpr DWORD kDmPaperLength = 9;
constexpr DWORD kDmPaperWidth = 10;
constexpr DWORD kDmScale = 11;
constexpr DWORD kDmCopies = 12;
constexpr DWORD kDmDefaultSource = 13;
constexpr DWORD kDmPrintQuality = 14;
constexpr DWORD kDmColor = 15;
constexpr DWORD kDmDuplex = 16;
constexpr DWORD kDmYResolution = 17;
constexpr DWORD kDmTTOption = 18;
constexpr DWORD kDmCollate = 19;
constexpr DWORD kDmFormName = 20;
constexpr DWORD kDmLogPixels = 21;
constexpr DWORD kDmBitsPerPel = 22;
constexpr DWORD kDmPelsWidth = 23;
constexpr DWORD kDmPelsHeight = 24;
constexpr DWORD kDmDisplayFlags = 25;
constexpr DWORD kDmDisplayFrequency = 26;
constexpr DWORD kDmICMMethod = 27;
constexpr DWORD kDmICMIntent = 28;
constexpr DWORD kDmMediaType = 29;
constexpr DWORD kDmDitherType = 30;
constexpr DWORD kDmICCManufacturer = 31;
constexpr DWORD kDmICCModel = 32;
constexpr DWORD kDmPanningWidth = 33;
constexpr DWORD kDmPanningHeight = 34;
constexpr DWORD kQdmMachineID = 35;
constexpr DWORD kQdmUIModeChange = 36;
constexpr DWORD kQdmPresetNo = 37;
constexpr DWORD kQdmDstResolutionW = 38;
constexpr DWORD kQdmDstResolutionH = 39;
constexpr DWORD kQdmSrcPaperLengthDot = 40;
constexpr DWORD kQdmSrcPaperWidthDot = 41;
constexpr DWORD kQdmSrcPaperPrnLengthDot = 42;
constexpr DWORD kQdmSrcPaperPrnWidthDot = 43;
constexpr DWORD kQdmSrcXOffset = 44;
constexpr DWORD kQdmSrcYOffset = 45;
constexpr DWORD kQdmOutPaperSize = 46;
constexpr DWORD kQdmDstPaperLengthDot = 47;
constexpr DWORD kQdmDstPaperWidthDot = 48;
constexpr DWORD kQdmDstPaperPrnLengthDot = 49;
constexpr DWORD kQdmDstPaperPrnWidthDot = 50;
constexpr DWORD kQdmDstXOffset = 51;
constexpr DWORD kQdmDstYOffset = 52;
constexpr DWORD kQdmOutputTrayID = 53;
constexpr DWORD kQdmMediaType = 54;
constexpr DWORD kQdmFuncSelectScale = 55;
constexpr DWORD kQdmFuncSelectNup = 56;
constexpr DWORD kQdmFuncSelectPoster = 57;
constexpr DWORD kQdmFuncSelectDuplex = 58;
constexpr DWORD kQdmFuncSelectBooklet = 59;
constexpr DWORD kQdmFuncSelectWaterMark = 60;
constexpr DWORD kQdmFuncSelectSort = 61;
constexpr DWORD kQdmFuncSelectPunch = 62;
constexpr DWORD kQdmFuncSelectStaple = 63;
constexpr DWORD kQdmFuncSelectMark = 64;
constexpr DWORD kQdmFuncSelectCover = 65;
constexpr DWORD kQdmFuncSelectBack = 66;
constexpr DWORD kQdmFuncSelectMargin = 67;
constexpr DWORD kQdmFuncSelectTonerSave = 68;
constexpr DWORD kQdmFuncSelectChapter = 69;
constexpr DWORD kQdmFuncSelectReverseCover = 70;
constexpr DWORD kQdmFuncSelectPrinterStamp = 71;
constexpr DWORD kQdmFuncSelectPanelPriority = 72;
constexpr DWORD kQdmFuncSelectMasterMakeandPrint = 73;
constexpr DWORD kQdmFuncSelectSort_2 = 74;
constexpr DWORD kQdmFuncSelectClassify = 75;
constexpr DWORD kQdmFuncSelectSkipFeed = 76;
constexpr DWORD kQdmFuncSelectMasterCut = 77;
constexpr DWORD kQdmFuncSelectFold = 78;
constexpr DWORD kQdmFuncSelectCopyProtect = 79;
constexpr DWORD kQdmFuncSelectMarginOverlap = 80;
constexpr DWORD kQdmFuncSelectCrops = 81;
constexpr DWORD kQdmFuncSelectCropsFirst = 82;
constexpr DWORD kQdmFuncSelectPrintPauseMode = 83;
constexpr DWORD kQdmFuncSelectCardAuthentication = 84;
constexpr DWORD kQdmFuncSelectFreeShortOver = 85;
constexpr DWORD kQdmFuncSelectReserve1 = 86;
constexpr DWORD kQdmScaleType = 87;
constexpr DWORD kQdmScaleCentering = 88;
constexpr DWORD kQdmScaleH = 89;
constexpr DWORD kQdmScaleV = 90;
constexpr DWORD kQdmNUPPOSTKind = 91;
constexpr DWORD kQdmNUPType = 92;
constexpr DWORD kQdmNUPLine = 93;
constexpr DWORD kQdmDuplexType = 94;
constexpr DWORD kQdmShiftDir = 95;
constexpr DWORD kQdmShiftMarginX = 96;
constexpr DWORD kQdmShiftMarginY = 97;
constexpr DWORD kQdmMarginOdd = 98;
constexpr DWORD kQdmMarginEven = 99;
constexpr DWORD kQdmHFFuncSelectDate = 100;
constexpr DWORD kQdmHFFuncSelectPage = 101;
constexpr DWORD kQdmHFFuncSelectString = 102;
constexpr DWORD kQdmHFFuncSelectOrder = 103;
constexpr DWORD kQdmHFFuncSelect4 = 104;
constexpr DWORD kQdmHFFuncSelect5 = 105;
constexpr DWORD kQdmHFFuncSelect6 = 106;
constexpr DWORD kQdmHFFuncSelect7 = 107;
constexpr DWORD kQdmHFDatePosi = 108;
constexpr DWORD kQdmHFDateForm = 109;
constexpr DWORD kQdmHFPagePosi = 110;
constexpr DWORD kQdmHFPageForm = 111;
constexpr DWORD kQdmHFStrPosi = 112;
constexpr DWORD kQdmHFStrForm = 113;
constexpr DWORD kQdmHFString = 114;
constexpr DWORD kQdmHFFontName = 115;
constexpr DWORD kQdmHFFontPoint = 116;
constexpr DWORD kQdmWmKind = 117;
constexpr DWORD kQdmWmID = 118;
constexpr DWORD kQdmSortType = 119;
constexpr DWORD kQdmPunchType = 120;
constexpr DWORD kQdmStapleType = 121;
constexpr DWORD kQdmMarkPaperType = 122;
constexpr DWORD kQdmMPInputTray = 123;
constexpr DWORD kQdmCoverType = 124;
constexpr DWORD kQdmCoverInputTray = 125;
constexpr DWORD kQdmBackCoverType = 126;
constexpr DWORD kQdmBackCoverInputTray = 127;
constexpr DWORD kQdmAdjustMode = 128;
constexpr DWORD kQdmAdjustObject = 129;
constexpr DWORD kQdmColorMatching = 130;
constexpr DWORD kQdmICMType = 131;
constexpr DWORD kQdmICMIntent = 132;
constexpr DWORD kQdmColorMatchingMode = 133;
constexpr DWORD kQdmColorMode = 134;
constexpr DWORD kQdmCharBlack = 135;
constexpr DWORD kQdmAutoCorrectPhoto = 136;
constexpr DWORD kQdmDitherType = 137;
constexpr DWORD kQdmBrightness = 138;
constexpr DWORD kQdmContrast = 139;
constexpr DWORD kQdmSaturation = 140;
constexpr DWORD kQdmColorBalanceR = 141;
constexpr DWORD kQdmColorBalanceG = 142;
constexpr DWORD kQdmColorBalanceB = 143;
constexpr DWORD kQdmPlaneUseCMYKCyan = 144;
constexpr DWORD kQdmPlaneUseCMYKMagenta = 145;
constexpr DWORD kQdmPlaneUseCMYKYellow = 146;
constexpr DWORD kQdmPlaneUseCMYKBlack = 147;
constexpr DWORD kQdmPlaneUseCMYK4 = 148;
constexpr DWORD kQdmPlaneUseCMYK5 = 149;
constexpr DWORD kQdmPlaneUseCMYK6 = 150;
constexpr DWORD kQdmPlaneUseCMYK7 = 151;
constexpr DWORD kQdmDstResolutionBoth = 152;
constexpr DWORD kQdmQualityFunc168Line = 153;
constexpr DWORD kQdmQualityFuncEcoColor = 154;
constexpr DWORD kQdmQualityFuncDitherED = 155;
constexpr DWORD kQdmQualityFunc3 = 156;
constexpr DWORD kQdmQualityFunc4 = 157;
constexpr DWORD kQdmQualityFunc5 = 158;
constexpr DWORD kQdmQualityFuncPlainsys = 159;
constexpr DWORD kQdmQualityFuncTextQuality = 160;
constexpr DWORD kQdmQualityFuncJaggy = 161;
constexpr DWORD kQdmQualityFuncCMOST = 162;
constexpr DWORD kQdmQualityFuncColorRevision = 163;
constexpr DWORD kQdmQualityFuncEnhanceBOLD = 164;
constexpr DWORD kQdmQualityFuncDstResolutionBoth = 165;
constexpr DWORD kQdmQualityFuncTextBitmapSupport = 166;
constexpr DWORD kQdmQualityFuncTextBitmap = 167;
constexpr DWORD kQdmQualityFuncReducedToneLevel = 168;
constexpr DWORD kQdmLanguageID = 169;
constexpr DWORD kQdmDspLanguageID = 170;
constexpr DWORD kQdmDspUnit = 171;
constexpr DWORD kQdmLocaleID = 172;
constexpr DWORD kQdmExtPrintArea = 173;
constexpr DWORD kQdmImagePrint = 174;
constexpr DWORD kQdmColorProcess = 175;
constexpr DWORD kQdmUseUserMacro = 176;
constexpr DWORD kQdmPrintMacro = 177;
constexpr DWORD kQdmBalanceMacro = 178;
constexpr DWORD kQdmUserPrintMacro = 179;
constexpr DWORD kQdmTTFont = 180;
constexpr DWORD kQdmResBorder = 181;
constexpr DWORD kQdmSmoothing = 182;
constexpr DWORD kQdmExtOutputDirection = 183;
constexpr DWORD kQdmExtOutputOrderly = 184;
constexpr DWORD kQdmExtOutputPaperFace = 185;
constexpr DWORD kQdmExtOutputForceOut = 186;
constexpr DWORD kQdmExtOutputWhitePaper = 187;
constexpr DWORD kQdmExtOutputReversal = 188;
constexpr DWORD kQdmExtOutputMirror = 189;
constexpr DWORD kQdmExtOutputAutoTrayChange = 190;
constexpr DWORD kQdmExtOutputJamRecovery = 191;
constexpr DWORD kQdmExtOutputAplSort = 192;
constexpr DWORD kQdmExtOutputEMFSpool = 193;
constexpr DWORD kQdmExtOutputPaperRotation = 194;
constexpr DWORD kQdmExtOutputShiftPrint = 195;
constexpr DWORD kQdmExtOutputprinterSide = 196;
constexpr DWORD kQdmExtOutputIndexRotation = 197;
constexpr DWORD kQdmExtOutputFaceDown = 198;
constexpr DWORD kQdmCosmeticLine = 199;
constexpr DWORD kQdmTonerSave = 200;
constexpr DWORD kQdmEmulation = 201;
constexpr DWORD kQdmUserID = 202;
constexpr DWORD kQdmUserCode = 203;
constexpr DWORD kQdmOwnerName = 204;
constexpr DWORD kQdmMergeFileName = 205;
constexpr DWORD kQdmDocumentName = 206;
constexpr DWORD kQdmJOBPassword = 207;
constexpr DWORD kQdmStoredPassword = 208;
constexpr DWORD kQdmPrnMethod = 209;
constexpr DWORD kQdmTime = 210;
constexpr DWORD kQdmActionSecurity = 211;
constexpr DWORD kQdmActionProof = 212;
constexpr DWORD kQdmActionStored = 213;
constexpr DWORD kQdmActionStoredPrn = 214;
constexpr DWORD kQdmActionMarge = 215;
constexpr DWORD kQdmActionRemote = 216;
constexpr DWORD kQdmActionOverlay = 217;
constexpr DWORD kQdmActionPause = 218;
constexpr DWORD kQdmActionSave = 219;
constexpr DWORD kQdmActionPrintAndSave = 220;
constexpr DWORD kQdmAction10 = 221;
constexpr DWORD kQdmAction11 = 222;
constexpr DWORD kQdmAction12 = 223;
constexpr DWORD kQdmAction13 = 224;
constexpr DWORD kQdmAction14 = 225;
constexpr DWORD kQdmAction15 = 226;
constexpr DWORD kQdmLoadShare = 227;
constexpr DWORD kQdmRemotePrint = 228;
constexpr DWORD kQdmAddressType = 229;
constexpr DWORD kQdmAddrListSelectNo = 230;
constexpr DWORD kQdmTelNo = 231;
constexpr DWORD kQdmTelLine = 232;
constexpr DWORD kQdmKORVVer = 233;
constexpr DWORD kQdmMachineTypeColor = 234;
constexpr DWORD kQdmMachineTypeFeed = 235;
constexpr DWORD kQdmMachineType2 = 236;
constexpr DWORD kQdmMachineType3 = 237;
constexpr DWORD kQdmMachineType4 = 238;
constexpr DWORD kQdmMachineType5 = 239;
constexpr DWORD kQdmMachineType6 = 240;
constexpr DWORD kQdmMachineType7 = 241;
constexpr DWORD kQdmDriverType = 242;
constexpr DWORD kQdmAPIUseFlag = 243;
constexpr DWORD kQdmInOptionSupportDuplex = 244;
constexpr DWORD kQdmInOptionSupport1 = 245;
constexpr DWORD kQdmInOptionSupport2Step = 246;
constexpr DWORD kQdmInOptionSupport3Step = 247;
constexpr DWORD kQdmInOptionSupportLCT1 = 248;
constexpr DWORD kQdmInOptionSupportLCT2 = 249;
constexpr DWORD kQdmInOptionSupportBank = 250;
constexpr DWORD kQdmInOptionSupportManual = 251;
constexpr DWORD kQdmInOptionSupportMulti = 252;
constexpr DWORD kQdmInOptionSupport1Step = 253;
constexpr DWORD kQdmInOptionSupportOption1 = 254;
constexpr DWORD kQdmInOptionSupportOption2 = 255;
constexpr DWORD kQdmInOptionSupportOption3 = 256;
constexpr DWORD kQdmInOptionSupport13 = 257;
constexpr DWORD kQdmInOptionSupport14 = 258;
constexpr DWORD kQdmInOptionSupport15 = 259;
constexpr DWORD kQdmInOptionSupportExSize1 = 260;
constexpr DWORD kQdmInOptionSupportExSize2 = 261;
constexpr DWORD kQdmInOptionSupportExSize3 = 262;
constexpr DWORD kQdmInOptionSupportExSize4 = 263;
constexpr DWORD kQdmInOptionSupportRoll = 264;
constexpr DWORD kQdmInOptionSupportCut = 265;
constexpr DWORD kQdmInOptionSupportSingle = 266;
constexpr DWORD kQdmInOptionSupport23 = 267;
constexpr DWORD kQdmInOptionSupport24 = 268;
constexpr DWORD kQdmInOptionSupport25 = 269;
constexpr DWORD kQdmInOptionSupport26 = 270;
constexpr DWORD kQdmInOptionSupport27 = 271;
constexpr DWORD kQdmInOptionSupport28 = 272;
constexpr DWORD kQdmInOptionSupport29 = 273;
constexpr DWORD kQdmInOptionSupport30 = 274;
constexpr DWORD kQdmInOptionSupport31 = 275;
constexpr DWORD kQdmOutOptionSupportSimple = 276;
constexpr DWORD kQdmOutOptionSupportOutside = 277;
constexpr DWORD kQdmOutOptionSupportMailbox1 = 278;
constexpr DWORD kQdmOutOptionSupportFin1000 = 279;
constexpr DWORD kQdmOutOptionSupportFin3000 = 280;
constexpr DWORD kQdmOutOptionSupport10Bin = 281;
constexpr DWORD kQdmOutOptionSupport15Bin = 282;
constexpr DWORD kQdmOutOptionSupport20Bin = 283;
constexpr DWORD kQdmOutOptionSupport30Bin = 284;
constexpr DWORD kQdmOutOptionSupport30BinR = 285;
constexpr DWORD kQdmOutOptionSupportUpperBin = 286;
constexpr DWORD kQdmOutOptionSupportMailbox2 = 287;
constexpr DWORD kQdmOutOptionSupportFin2000 = 288;
constexpr DWORD kQdmOutOptionSupportFinBF = 289;
constexpr DWORD kQdmOutOptionSupport14 = 290;
constexpr DWORD kQdmOutOptionSupport15 = 291;
constexpr DWORD kQdmOutOptionSupportRemote = 292;
constexpr DWORD kQdmOutOptionSupportCFUnit = 293;
constexpr DWORD kQdmOutOptionSupportCFTray = 294;
constexpr DWORD kQdmOutOptionSupportShiftTray = 295;
constexpr DWORD kQdmOutOptionSupportTelLine4 = 296;
constexpr DWORD kQdmOutOptionSupportTelLine31 = 297;
constexpr DWORD kQdmOutOptionSupportTelLine32 = 298;
constexpr DWORD kQdmOutOptionSupportTelLine33 = 299;
constexpr DWORD kQdmOutOptionSupportHDD = 300;
constexpr DWORD kQdmOutOptionSupportStaple = 301;
constexpr DWORD kQdmOutOptionSupportPunch = 302;
constexpr DWORD kQdmOutOptionSupportPunch2 = 303;
constexpr DWORD kQdmOutOptionSupportFin2000NA = 304;
constexpr DWORD kQdmOutOptionSupportFin2000EU = 305;
constexpr DWORD kQdmOutOptionSupportFin2000NE = 306;
constexpr DWORD kQdmOutOptionSupportFin2000NoPunch = 307;
constexpr DWORD kQdmOutOption2SupportFin3000NA2 = 308;
constexpr DWORD kQdmOutOption2SupportFin3000EU2 = 309;
constexpr DWORD kQdmOutOption2SupportFin3000NA3 = 310;
constexpr DWORD kQdmOutOption2SupportFin3000NoPunch = 311;
constexpr DWORD kQdmOutOption2SupportFinMF = 312;
constexpr DWORD kQdmOutOption2SupportFin50 = 313;
constexpr DWORD kQdmOutOption2SupportFin100 = 314;
constexpr DWORD kQdmOutOption2SupportCvrFeeder = 315;
constexpr DWORD kQdmOutOption2SupportFIN1NA = 316;
constexpr DWORD kQdmOutOption2SupportFIN1EU = 317;
constexpr DWORD kQdmOutOption2SupportFIN1NE = 318;
constexpr DWORD kQdmOutOption2SupportFIN1NoPunch = 319;
constexpr DWORD kQdmOutOption2SupportFIN2NA = 320;
constexpr DWORD kQdmOutOption2SupportFIN2EU = 321;
constexpr DWORD kQdmOutOption2SupportFIN2NE = 322;
constexpr DWORD kQdmOutOption2SupportFIN2NoPunch = 323;
constexpr DWORD kQdmOutOption2SupportFIN3NA = 324;
constexpr DWORD kQdmOutOption2SupportFIN3EU = 325;
constexpr DWORD kQdmOutOption2SupportFIN3NE = 326;
constexpr DWORD kQdmOutOption2SupportFIN3NoPunch = 327;
constexpr DWORD kQdmOutOption2SupportFIN4NA2 = 328;
constexpr DWORD kQdmOutOption2SupportFIN4EU = 329;
constexpr DWORD kQdmOutOption2SupportFIN4NE = 330;
constexpr DWORD kQdmOutOption2SupportFIN4NoPunch = 331;
constexpr DWORD kQdmOutOption2SupportFin1Dom = 332;
constexpr DWORD kQdmOutOption2SupportFin2Dom = 333;
constexpr DWORD kQdmOutOption2SupportFin3Dom = 334;
constexpr DWORD kQdmOutOption2SupportFin4Dom = 335;
constexpr DWORD kQdmOutOption2SupportRedTonerUnit = 336;
constexpr DWORD kQdmOutOption2Support40Bin = 337;
constexpr DWORD kQdmOutOption2Support2Step = 338;
constexpr DWORD kQdmOutOption2SupportLCOT = 339;
constexpr DWORD kQdmPaperFreeSizeWidth = 340;
constexpr DWORD kQdmPaperFreeSizeLength = 341;
constexpr DWORD kQdmPaperFreeSizeTray = 342;
constexpr DWORD kQdmPaperFreeSizeOrient = 343;
constexpr DWORD kQdmPrintFreeSizeWidth = 344;
constexpr DWORD kQdmPrintFreeSizeLength = 345;
constexpr DWORD kQdmPrintFreeSizeTray = 346;
constexpr DWORD kQdmPrintFreeSizeOrient = 347;
constexpr DWORD kQdmFrontFunc = 348;
constexpr DWORD kQdmHiddenFunc0 = 349;
constexpr DWORD kQdmHiddenFunc1 = 350;
constexpr DWORD kQdmHiddenFunc2 = 351;
constexpr DWORD kQdmHiddenFunc3 = 352;
constexpr DWORD kQdmHiddenFunc4 = 353;
constexpr DWORD kQdmHiddenFunc5 = 354;
constexpr DWORD kQdmHiddenFunc6 = 355;
constexpr DWORD kQdmHiddenFunc7 = 356;
constexpr DWORD kQdmHiddenFunc8 = 357;
constexpr DWORD kQdmHiddenFunc9 = 358;
constexpr DWORD kQdmHiddenFunc10 = 359;
constexpr DWORD kQdmHiddenFunc11 = 360;
constexpr DWORD kQdmHiddenFunc12 = 361;
constexpr DWORD kQdmHiddenFunc13 = 362;
constexpr DWORD kQdmHiddenFunc14 = 363;
constexpr DWORD kQdmHiddenFunc15 = 364;
constexpr DWORD kQdmHiddenFunc16 = 365;
constexpr DWORD kQdmHiddenFunc17 = 366;
constexpr DWORD kQdmHiddenFunc18 = 367;
constexpr DWORD kQdmHiddenFunc19 = 368;
constexpr DWORD kQdmHiddenFunc20 = 369;
constexpr DWORD kQdmHiddenFunc21 = 370;
constexpr DWORD kQdmHiddenFunc22 = 371;
constexpr DWORD kQdmHiddenFunc23 = 372;
constexpr DWORD kQdmHiddenFunc24 = 373;
constexpr DWORD kQdmHiddenFunc25 = 374;
constexpr DWORD kQdmHiddenFunc26 = 375;
constexpr DWORD kQdmHiddenFunc27 = 376;
constexpr DWORD kQdmHiddenFunc28 = 377;
constexpr DWORD kQdmHiddenFunc29 = 378;
constexpr DWORD kQdmHiddenFunc30 = 379;
constexpr DWORD kQdmHiddenFunc31 = 380;
constexpr DWORD kQdmExtOutput2Optimum = 381;
constexpr DWORD kQdmExtOutput2PaperError = 382;
constexpr DWORD kQdmExtOutput2A4Fit = 383;
constexpr DWORD kQdmExtOutput23 = 384;
constexpr DWORD kQdmExtOutput2DryTimer = 385;
constexpr DWORD kQdmExtOutput2OrientationManualTray = 386;
constexpr DWORD kQdmExtOutput2ReverseCoverOutside = 387;
constexpr DWORD kQdmExtOutput2SeparationSheet = 388;
constexpr DWORD kQdmExtOutput2WhitePaperSuppress = 389;
constexpr DWORD kQdmExtOutput29 = 390;
constexpr DWORD kQdmExtOutput2PrePrinted = 391;
constexpr DWORD kQdmExtOutput2DuplexDryTimer = 392;
constexpr DWORD kQdmExtOutput2PaperFace = 393;
constexpr DWORD kQdmExtOutput2NearStandard = 394;
constexpr DWORD kQdmExtOutput214 = 395;
constexpr DWORD kQdmExtOutput215 = 396;
constexpr DWORD kQdmDryTimer = 397;
constexpr DWORD kQdmPassMode = 398;
constexpr DWORD kQdmGammaC = 399;
constexpr DWORD kQdmGammaM = 400;
constexpr DWORD kQdmGammaY = 401;
constexpr DWORD kQdmGammaK = 402;
constexpr DWORD kQdmOrientationManualTray = 403;
constexpr DWORD kQdmCoverMediaType = 404;
constexpr DWORD kQdmBackCoverMediaType = 405;
constexpr DWORD kQdmMPInputMediaType = 406;
constexpr DWORD kQdmChapterMediaType = 407;
constexpr DWORD kQdmReverseCoverInputTray = 408;
constexpr DWORD kQdmReverseCoverMediaType = 409;
constexpr DWORD kQdmReverseCoverType = 410;
constexpr DWORD kQdmSeparationSheetCycle = 411;
constexpr DWORD kQdmOutOption3SupportFoldingUnit = 412;
constexpr DWORD kQdmOutOption3SupportPunch3 = 413;
constexpr DWORD kQdmOutOption3SupportFront = 414;
constexpr DWORD kQdmOutOption3SupportBack = 415;
constexpr DWORD kQdmOutOption3SupportSingle = 416;
constexpr DWORD kQdmOutOption3SupportFoldingPunch = 417;
constexpr DWORD kQdmOutOption3SupportFoldingFan = 418;
constexpr DWORD kQdmOutOption3SupportFoldingFolder = 419;
constexpr DWORD kQdmOutOption3SupportSeparator = 420;
constexpr DWORD kQdmOutOption3Support9 = 421;
constexpr DWORD kQdmOutOption3Support10 = 422;
constexpr DWORD kQdmOutOption3Support11 = 423;
constexpr DWORD kQdmOutOption3Support12 = 424;
constexpr DWORD kQdmOutOption3Support13 = 425;
constexpr DWORD kQdmOutOption3Support14 = 426;
constexpr DWORD kQdmOutOption3Support15 = 427;
constexpr DWORD kQdmOutOption3Support16 = 428;
constexpr DWORD kQdmOutOption3Support17 = 429;
constexpr DWORD kQdmOutOption3Support18 = 430;
constexpr DWORD kQdmOutOption3Support19 = 431;
constexpr DWORD kQdmOutOption3Support20 = 432;
constexpr DWORD kQdmOutOption3Support21 = 433;
constexpr DWORD kQdmOutOption3Support22 = 434;
constexpr DWORD kQdmOutOption3Support23 = 435;
constexpr DWORD kQdmOutOption3Support24 = 436;
constexpr DWORD kQdmOutOption3Support25 = 437;
constexpr DWORD kQdmOutOption3Support26 = 438;
constexpr DWORD kQdmOutOption3Support27 = 439;
constexpr DWORD kQdmOutOption3Support28 = 440;
constexpr DWORD kQdmOutOption3Support29 = 441;
constexpr DWORD kQdmOutOption3Support30 = 442;
constexpr DWORD kQdmOutOption3Support31 = 443;
constexpr DWORD kQdmHiddenDstResolutionBoth = 444;
constexpr DWORD kQdmSkipCount = 445;
constexpr DWORD kQdmPrintSpeed = 446;
constexpr DWORD kQdmHidden2Func0 = 447;
constexpr DWORD kQdmHidden2Func1 = 448;
constexpr DWORD kQdmHidden2Func2 = 449;
constexpr DWORD kQdmHidden2Func3 = 450;
constexpr DWORD kQdmHidden2Func4 = 451;
constexpr DWORD kQdmHidden2Func5 = 452;
constexpr DWORD kQdmHidden2Func6 = 453;
constexpr DWORD kQdmHidden2Func7 = 454;
constexpr DWORD kQdmHidden2Func8 = 455;
constexpr DWORD kQdmHidden2Func9 = 456;
constexpr DWORD kQdmHidden2Func10 = 457;
constexpr DWORD kQdmHidden2Func11 = 458;
constexpr DWORD kQdmHidden2Func12 = 459;
constexpr DWORD kQdmHidden2Func13 = 460;
constexpr DWORD kQdmHidden2Func14 = 461;
constexpr DWORD kQdmHidden2Func15 = 462;
constexpr DWORD kQdmHidden2Func16 = 463;
constexpr DWORD kQdmHidden2Func17 = 464;
constexpr DWORD kQdmHidden2Func18 = 465;
constexpr DWORD kQdmHidden2Func19 = 466;
constexpr DWORD kQdmHidden2Func20 = 467;
constexpr DWORD kQdmHidden2Func21 = 468;
constexpr DWORD kQdmHidden2Func22 = 469;
constexpr DWORD kQdmHidden2Func23 = 470;
constexpr DWORD kQdmHidden2Func24 = 471;
constexpr DWORD kQdmHidden2Func25 = 472;
constexpr DWORD kQdmHidden2Func26 = 473;
constexpr DWORD kQdmHidden2Func27 = 474;
constexpr DWORD kQdmHidden2Func28 = 475;
constexpr DWORD kQdmHidden2Func29 = 476;
constexpr DWORD kQdmHidden2Func30 = 477;
constexpr DWORD kQdmHidden2Func31 = 478;
constexpr DWORD kQdmOutOption4Support0 = 479;
constexpr DWORD kQdmOutOption4Support1 = 480;
constexpr DWORD kQdmOutOption4Support2 = 481;
constexpr DWORD kQdmOutOption4Support3 = 482;
constexpr DWORD kQdmOutOption4Support4 = 483;
constexpr DWORD kQdmOutOption4Support5 = 484;
constexpr DWORD kQdmOutOption4Support6 = 485;
constexpr DWORD kQdmOutOption4Support7 = 486;
constexpr DWORD kQdmOutOption4Support8 = 487;
constexpr DWORD kQdmOutOption4Support9 = 488;
constexpr DWORD kQdmOutOption4Support10 = 489;
constexpr DWORD kQdmOutOption4Support11 = 490;
constexpr DWORD kQdmOutOption4Support12 = 491;
constexpr DWORD kQdmOutOption4Support13 = 492;
constexpr DWORD kQdmOutOption4Support14 = 493;
constexpr DWORD kQdmOutOption4Support15 = 494;
constexpr DWORD kQdmOutOption4Support16 = 495;
constexpr DWORD kQdmOutOption4Support17 = 496;
constexpr DWORD kQdmOutOption4Support18 = 497;
constexpr DWORD kQdmOutOption4Support19 = 498;
constexpr DWORD kQdmOutOption4Support20 = 499;
constexpr DWORD kQdmOutOption4Support21 = 500;
constexpr DWORD kQdmOutOption4Support22 = 501;
constexpr DWORD kQdmOutOption4Support23 = 502;
constexpr DWORD kQdmOutOption4Support24 = 503;
constexpr DWORD kQdmOutOption4Support25 = 504;
constexpr DWORD kQdmOutOption4Support26 = 505;
constexpr DWORD kQdmOutOption4Support27 = 506;
constexpr DWORD kQdmOutOption4Support28 = 507;
constexpr DWORD kQdmOutOption4Support29 = 508;
constexpr DWORD kQdmOutOption4Support30 = 509;
constexpr DWORD kQdmOutOption4Support31 = 510;
constexpr DWORD kQdmFoldType = 511;
constexpr DWORD kQdmCopyProtectColor = 512;
constexpr DWORD kQdmCopyProtectDensity = 513;
constexpr DWORD kQdmCopyProtectFuncSelectSwitchPattern = 514;
constexpr DWORD kQdmCopyProtectFuncSelectCopyGuard = 515;
constexpr DWORD kQdmCopyProtectFuncSelectMaskPattern = 516;
constexpr DWORD kQdmCopyProtectFuncSelectOutline = 517;
constexpr DWORD kQdmCopyProtectFuncSelectWhiteBackground = 518;
constexpr DWORD kQdmCopyProtectFuncSelectRepeat = 519;
constexpr DWORD kQdmCopyProtectFuncSelectReverse = 520;
constexpr DWORD kQdmCopyProtectFuncSelect7 = 521;
constexpr DWORD kQdmCopyProtectTileMask = 522;
constexpr DWORD kQdmCopyProtectPosi = 523;
constexpr DWORD kQdmCopyProtectChar = 524;
constexpr DWORD kQdmCopyProtectFontName = 525;
constexpr DWORD kQdmCopyProtectFontStyle = 526;
constexpr DWORD kQdmCopyProtectFontPoint = 527;
constexpr DWORD kQdmCopyProtectAngle = 528;
constexpr DWORD kQdmCopyProtectLinePitch = 529;
constexpr DWORD kQdmFunc2SelectJobComplete = 530;
constexpr DWORD kQdmFunc2SelectJobErr = 531;
constexpr DWORD kQdmFunc2SelectResetPrinterPanel = 532;
constexpr DWORD kQdmFunc2Select3 = 533;
constexpr DWORD kQdmFunc2Select4 = 534;
constexpr DWORD kQdmFunc2Select5 = 535;
constexpr DWORD kQdmFunc2Select6 = 536;
constexpr DWORD kQdmFunc2SelectEdgeCorner = 537;
constexpr DWORD kQdmFunc2Select8 = 538;
constexpr DWORD kQdmFunc2SelectPageSeparation = 539;
constexpr DWORD kQdmFunc2SelectTintBlockUI = 540;
constexpr DWORD kQdmFunc2SelectUICtrlCopyGuard = 541;
constexpr DWORD kQdmFunc2SelectUICtrlWaterMark = 542;
constexpr DWORD kQdmFunc2SelectFolding = 543;
constexpr DWORD kQdmFunc2SelectFoldingPunch = 544;
constexpr DWORD kQdmFunc2SelectFoldingCorner = 545;
constexpr DWORD kQdmFunc2Select16 = 546;
constexpr DWORD kQdmFunc2Select17 = 547;
constexpr DWORD kQdmFunc2Select18 = 548;
constexpr DWORD kQdmFunc2Select19 = 549;
constexpr DWORD kQdmFunc2Select20 = 550;
constexpr DWORD kQdmFunc2Select21 = 551;
constexpr DWORD kQdmFunc2Select22 = 552;
constexpr DWORD kQdmFunc2Select23 = 553;
constexpr DWORD kQdmFunc2Select24 = 554;
constexpr DWORD kQdmFunc2Select25 = 555;
constexpr DWORD kQdmFunc2Select26 = 556;
constexpr DWORD kQdmFunc2Select27 = 557;
constexpr DWORD kQdmFunc2Select28 = 558;
constexpr DWORD kQdmFunc2Select29 = 559;
constexpr DWORD kQdmFunc2Select30 = 560;
constexpr DWORD kQdmFunc2SelectPreviewFlag = 561;
constexpr DWORD kQdmSupportFunc2SelectJobComplete = 562;
constexpr DWORD kQdmSupportFunc2SelectJobErr = 563;
constexpr DWORD kQdmSupportFunc2Select2 = 564;
constexpr DWORD kQdmSupportFunc2Select3 = 565;
constexpr DWORD kQdmSupportFunc2Select4 = 566;
constexpr DWORD kQdmSupportFunc2Select5 = 567;
constexpr DWORD kQdmSupportFunc2Select6 = 568;
constexpr DWORD kQdmSupportFunc2Select7 = 569;
constexpr DWORD kQdmSupportFunc2Select8 = 570;
constexpr DWORD kQdmSupportFunc2Select9 = 571;
constexpr DWORD kQdmSupportFunc2Select10 = 572;
constexpr DWORD kQdmSupportFunc2Select11 = 573;
constexpr DWORD kQdmSupportFunc2Select12 = 574;
constexpr DWORD kQdmSupportFunc2Select13 = 575;
constexpr DWORD kQdmSupportFunc2Select14 = 576;
constexpr DWORD kQdmSupportFunc2Select15 = 577;
constexpr DWORD kQdmSupportFunc2Select16 = 578;
constexpr DWORD kQdmSupportFunc2Select17 = 579;
constexpr DWORD kQdmSupportFunc2Select18 = 580;
constexpr DWORD kQdmSupportFunc2Select19 = 581;
constexpr DWORD kQdmSupportFunc2Select20 = 582;
constexpr DWORD kQdmSupportFunc2Select21 = 583;
constexpr DWORD kQdmSupportFunc2Select22 = 584;
constexpr DWORD kQdmSupportFunc2Select23 = 585;
constexpr DWORD kQdmSupportFunc2Select24 = 586;
constexpr DWORD kQdmSupportFunc2Select25 = 587;
constexpr DWORD kQdmSupportFunc2Select26 = 588;
constexpr DWORD kQdmSupportFunc2Select27 = 589;
constexpr DWORD kQdmSupportFunc2Select28 = 590;
constexpr DWORD kQdmSupportFunc2Select29 = 591;
constexpr DWORD kQdmSupportFunc2Select30 = 592;
constexpr DWORD kQdmSupportFunc2Select31 = 593;
constexpr DWORD kQdmPaperINCHLength = 594;
constexpr DWORD kQdmPaperINCHWidth = 595;
constexpr DWORD kQdmDstPaperLengthMM = 596;
constexpr DWORD kQdmDstPaperWidthMM = 597;
constexpr DWORD kQdmTrackID = 598;
constexpr DWORD kQdmDuplexDryTimer = 599;
constexpr DWORD kQdmDitherEDType = 600;
constexpr DWORD kQdmPreviewPrint = 601;
constexpr DWORD kQdmRotationMode = 602;
constexpr DWORD kQdmTonerSaveDensityType = 603;
constexpr DWORD kQdmTonerSaveDensityText = 604;
constexpr DWORD kQdmTonerSaveDensityLine = 605;
constexpr DWORD kQdmTonerSaveDensityImage = 606;
constexpr DWORD kQdmSharedPrnData = 607;
constexpr DWORD kQdmPausePrintFileName = 608;
constexpr DWORD kQdmSavePrintFileName = 609;
constexpr DWORD kQdmSavePrintPassword = 610;
constexpr DWORD kQdmPaperFitType = 611;
constexpr DWORD kQdmSpoolType = 612;
constexpr DWORD kQdmAuthUserNameCharSet = 613;
constexpr DWORD kQdmAuthPasswordCharSet = 614;
constexpr DWORD kQdmHidden3Func0 = 615;
constexpr DWORD kQdmHidden3Func1 = 616;
constexpr DWORD kQdmHidden3Func2 = 617;
constexpr DWORD kQdmHidden3Func3 = 618;
constexpr DWORD kQdmHidden3Func4 = 619;
constexpr DWORD kQdmHidden3Func5 = 620;
constexpr DWORD kQdmHidden3Func6 = 621;
constexpr DWORD kQdmHidden3Func7 = 622;
constexpr DWORD kQdmHidden3Func8 = 623;
constexpr DWORD kQdmHidden3Func9 = 624;
constexpr DWORD kQdmHidden3Func10 = 625;
constexpr DWORD kQdmHidden3Func11 = 626;
constexpr DWORD kQdmHidden3Func12 = 627;
constexpr DWORD kQdmHidden3Func13 = 628;
constexpr DWORD kQdmHidden3Func14 = 629;
constexpr DWORD kQdmHidden3Func15 = 630;
constexpr DWORD kQdmHidden3Func16 = 631;
constexpr DWORD kQdmHidden3Func17 = 632;
constexpr DWORD kQdmHidden3Func18 = 633;
constexpr DWORD kQdmHidden3Func19 = 634;
constexpr DWORD kQdmHidden3Func20 = 635;
constexpr DWORD kQdmHidden3Func21 = 636;
constexpr DWORD kQdmHidden3Func22 = 637;
constexpr DWORD kQdmHidden3Func23 = 638;
constexpr DWORD kQdmHidden3Func24 = 639;
constexpr DWORD kQdmHidden3Func25 = 640;
constexpr DWORD kQdmHidden3Func26 = 641;
constexpr DWORD kQdmHidden3Func27 = 642;
constexpr DWORD kQdmHidden3Func28 = 643;
constexpr DWORD kQdmHidden3Func29 = 644;
constexpr DWORD kQdmHidden3Func30 = 645;
constexpr DWORD kQdmHidden3Func31 = 646;
constexpr DWORD kQdmHidden4Func0 = 647;
constexpr DWORD kQdmHidden4Func1 = 648;
constexpr DWORD kQdmHidden4Func2 = 649;
constexpr DWORD kQdmHidden4Func3 = 650;
constexpr DWORD kQdmHidden4Func4 = 651;
constexpr DWORD kQdmHidden4Func5 = 652;
constexpr DWORD kQdmHidden4Func6 = 653;
constexpr DWORD kQdmHidden4Func7 = 654;
constexpr DWORD kQdmHidden4Func8 = 655;
constexpr DWORD kQdmHidden4Func9 = 656;
constexpr DWORD kQdmHidden4Func10 = 657;
constexpr DWORD kQdmHidden4Func11 = 658;
constexpr DWORD kQdmHidden4Func12 = 659;
constexpr DWORD kQdmHidden4Func13 = 660;
constexpr DWORD kQdmHidden4Func14 = 661;
constexpr DWORD kQdmHidden4Func15 = 662;
constexpr DWORD kQdmHidden4Func16 = 663;
constexpr DWORD kQdmHidden4Func17 = 664;
constexpr DWORD kQdmHidden4Func18 = 665;
constexpr DWORD kQdmHidden4Func19 = 666;
constexpr DWORD kQdmHidden4Func20 = 667;
constexpr DWORD kQdmHidden4Func21 = 668;
constexpr DWORD kQdmHidden4Func22 = 669;
constexpr DWORD kQdmHidden4Func23 = 670;
constexpr DWORD kQdmHidden4Func24 = 671;
constexpr DWORD kQdmHidden4Func25 = 672;
constexpr DWORD kQdmHidden4Func26 = 673;
constexpr DWORD kQdmHidden4Func27 = 674;
constexpr DWORD kQdmHidden4Func28 = 675;
constexpr DWORD kQdmHidden4Func29 = 676;
constexpr DWORD kQdmHidden4Func30 = 677;
constexpr DWORD kQdmHidden4Func31 = 678;
constexpr DWORD kQdmNupLayout = 679;
constexpr DWORD kQdmBookLayout = 680;
constexpr DWORD kQdmDiskSpace = 681;
constexpr DWORD kQdmPrintAndSavePassword = 682;
constexpr DWORD kQdmPrintAndSaveFileName = 683;
constexpr DWORD kQdmDriverID = 684;
constexpr DWORD kQdmIntPrint = 685;
constexpr DWORD kQdmCharSet = 686;
constexpr DWORD kQdmGroupMediaType = 687;
constexpr DWORD kQdmPrintMode = 688;
constexpr DWORD kQdmLockPrnMethod = 689;
constexpr DWORD kQdmCornerPosi = 690;
constexpr DWORD kQdmCreepMarginInside = 691;
constexpr DWORD kQdmCreepMarginOutside = 692;
constexpr DWORD kQdmFoldingType = 693;
constexpr DWORD kQdmFoldingLongFanType = 694;
constexpr DWORD kQdmFoldingCustomType = 695;
constexpr DWORD kQdmFoldingProgramType = 696;
constexpr DWORD kQdmIniFileName = 697;
constexpr DWORD kQdmiCDCVerStr = 698;
constexpr DWORD kQdmiQPJLVerStr = 699;
constexpr DWORD kQdmYcomMark = 700;
constexpr DWORD kQdmYcomVersion = 701;
constexpr DWORD kQdmYcomMember = 702;
constexpr DWORD kQdmYcomCaps = 703;
constexpr DWORD kWdmFreeSizeName = 915;
constexpr DWORD kWdmFreeSizeWidth = 916;
constexpr DWORD kWdmFreeSizeLength = 917;
constexpr DWORD kWdmFreeSizeTray = 918;
constexpr DWORD kWdmFreeSizeOrient = 919;
constexpr DWORD kWdmSrcFreeSizeName = 920;
constexpr DWORD kWdmSrcFreeSizeWidth = 921;
constexpr DWORD kWdmSrcFreeSizeLength = 922;
constexpr DWORD kWdmSrcFreeSizeTray = 923;
constexpr DWORD kWdmSrcFreeSizeOrient = 924;
constexpr DWORD kWdmPresetName = 925;
constexpr DWORD kWdmPresetComment = 926;
constexpr DWORD kWdmUserSetName = 927;
constexpr DWORD kWdmUserSetType = 928;
constexpr DWORD kWdmWmChar = 929;
constexpr DWORD kWdmWmImage = 930;
constexpr DWORD kWdmWmCharName = 931;
constexpr DWORD kWdmWmImageName = 932;
constexpr DWORD kWdmWmFont = 933;
constexpr DWORD kWdmWmNum = 934;
constexpr DWORD kWdmWmOpaque = 935;
constexpr DWORD kWdmWmUnit = 936;
constexpr DWORD kWdmWmDensity = 937;
constexpr DWORD kWdmWmEffect = 938;
constexpr DWORD kWdmWmPosi = 939;
constexpr DWORD kWdmWmPosiTile = 940;
constexpr DWORD kWdmWmPage = 941;
constexpr DWORD kWdmWmStartPage = 942;
constexpr DWORD kWdmWmEndPage = 943;
constexpr DWORD kWdmWmAngle = 944;
constexpr DWORD kWdmWmFontName = 945;
constexpr DWORD kWdmWmFontPoint = 946;
constexpr DWORD kWdmWmColor = 947;
constexpr DWORD kWdmWmColorR = 948;
constexpr DWORD kWdmWmColorG = 949;
constexpr DWORD kWdmWmColorB = 950;
constexpr DWORD kWdmWmFontStyle = 951;
constexpr DWORD kWdmWmFontScale = 952;
constexpr DWORD kWdmOvlPath = 953;
constexpr DWORD kWdmNUPType = 954;
constexpr DWORD kWdmDuplexType = 955;
constexpr DWORD kWdmPunchType = 956;
constexpr DWORD kWdmStapleType = 957;
constexpr DWORD kWdmICMIntentText = 958;
constexpr DWORD kWdmICMIntentLine = 959;
constexpr DWORD kWdmICMIntentImage = 960;
constexpr DWORD kWdmColorMatchingText = 961;
constexpr DWORD kWdmColorMatchingLine = 962;
constexpr DWORD kWdmColorMatchingImage = 963;
constexpr DWORD kWdmColorModeText = 964;
constexpr DWORD kWdmColorModeLine = 965;
constexpr DWORD kWdmColorModeImage = 966;
constexpr DWORD kWdmDitherTypeText = 967;
constexpr DWORD kWdmDitherTypeLine = 968;
constexpr DWORD kWdmDitherTypeImage = 969;
constexpr DWORD kWdmBrightnessText = 970;
constexpr DWORD kWdmBrightnessLine = 971;
constexpr DWORD kWdmBrightnessImage = 972;
constexpr DWORD kWdmContrastText = 973;
constexpr DWORD kWdmContrastLine = 974;
constexpr DWORD kWdmContrastImage = 975;
constexpr DWORD kWdmSaturationText = 976;
constexpr DWORD kWdmSaturationLine = 977;
constexpr DWORD kWdmSaturationImage = 978;
constexpr DWORD kWdmColorBalanceRText = 979;
constexpr DWORD kWdmColorBalanceRLine = 980;
constexpr DWORD kWdmColorBalanceRImage = 981;
constexpr DWORD kWdmColorBalanceGText = 982;
constexpr DWORD kWdmColorBalanceGLine = 983;
constexpr DWORD kWdmColorBalanceGImage = 984;
constexpr DWORD kWdmColorBalanceBText = 985;
constexpr DWORD kWdmColorBalanceBLine = 986;
constexpr DWORD kWdmColorBalanceBImage = 987;
constexpr DWORD kWdmHFFont = 988;
constexpr DWORD kWdmUIStart = 989;
constexpr DWORD kWdmDllLogCode = 990;
constexpr DWORD kWdmColorProfilePath = 991;
constexpr DWORD kWdmLogFileName = 992;
constexpr DWORD kWdmDriverFileName = 993;
constexpr DWORD kWdmChapterMax = 994;
constexpr DWORD kWdmChapterTrayMax = 995;
constexpr DWORD kWdmChapterNum = 996;
constexpr DWORD kWdmChapterUseTray1 = 997;
constexpr DWORD kWdmChapterUseTray2 = 998;
constexpr DWORD kWdmChapterUseTray3 = 999;
constexpr DWORD kWdmChapterTrayNum = 1000;
constexpr DWORD kWdmChapterPage = 1001;
constexpr DWORD kWdmChapterKind = 1002;
constexpr DWORD kWdmChapterTray = 1003;
constexpr DWORD kWdmChapterPrint = 1004;
constexpr DWORD kWdmChapterUseTray4 = 1005;
constexpr DWORD kWdmChapterUseTray5 = 1006;
constexpr DWORD kWdmChapterUseTray6 = 1007;
constexpr DWORD kWdmChapterUseTray7 = 1008;
constexpr DWORD kWdmChapterUseTray8 = 1009;
constexpr DWORD kWdmCtrlWorkPrompt = 1010;
constexpr DWORD kWdmCtrlWork1 = 1011;
constexpr DWORD kWdmCtrlWork2 = 1012;
constexpr DWORD kWdmCtrlWork3 = 1013;
constexpr DWORD kWdmCtrlWork4 = 1014;
constexpr DWORD kWdmCtrlWork5 = 1015;
constexpr DWORD kWdmCtrlWork6 = 1016;
constexpr DWORD kWdmCtrlWork7 = 1017;
constexpr DWORD kWdmBuiltInFunc = 1018;
constexpr DWORD kWdmInputFreeSizeType = 1019;
constexpr DWORD kWdmConvertVersion = 1020;
constexpr DWORD kWdmPrintPostTrayNo = 1021;
constexpr DWORD kWdmWmLinePitch = 1022;
constexpr DWORD kWdmWmTextPattern = 1023;
constexpr DWORD kWdmWmTilePattern = 1024;
constexpr DWORD kWdmWmTileColor = 1025;
constexpr DWORD kWdmWmTileColorR = 1026;
constexpr DWORD kWdmWmTileColorG = 1027;
constexpr DWORD kWdmWmTileColorB = 1028;
constexpr DWORD kWdmWmTileDensity = 1029;
constexpr DWORD kWdmWmTileMask = 1030;
constexpr DWORD kWdmWmTileRotate = 1031;
constexpr DWORD kWdmWmSecretPattern = 1032;
constexpr DWORD kWdmQualityFuncText0 = 1033;
constexpr DWORD kWdmQualityFuncText1 = 1034;
constexpr DWORD kWdmQualityFuncText2 = 1035;
constexpr DWORD kWdmQualityFuncText3 = 1036;
constexpr DWORD kWdmQualityFuncText4 = 1037;
constexpr DWORD kWdmQualityFuncText5 = 1038;
constexpr DWORD kWdmQualityFuncText6 = 1039;
constexpr DWORD kWdmQualityFuncText7 = 1040;
constexpr DWORD kWdmQualityFuncText8 = 1041;
constexpr DWORD kWdmQualityFuncText9 = 1042;
constexpr DWORD kWdmQualityFuncTextColorRevision = 1043;
constexpr DWORD kWdmQualityFuncText11 = 1044;
constexpr DWORD kWdmQualityFuncText12 = 1045;
constexpr DWORD kWdmQualityFuncText13 = 1046;
constexpr DWORD kWdmQualityFuncText14 = 1047;
constexpr DWORD kWdmQualityFuncText15 = 1048;
constexpr DWORD kWdmQualityFuncLine0 = 1049;
constexpr DWORD kWdmQualityFuncLine1 = 1050;
constexpr DWORD kWdmQualityFuncLine2 = 1051;
constexpr DWORD kWdmQualityFuncLine3 = 1052;
constexpr DWORD kWdmQualityFuncLine4 = 1053;
constexpr DWORD kWdmQualityFuncLine5 = 1054;
constexpr DWORD kWdmQualityFuncLine6 = 1055;
constexpr DWORD kWdmQualityFuncLine7 = 1056;
constexpr DWORD kWdmQualityFuncLine8 = 1057;
constexpr DWORD kWdmQualityFuncLine9 = 1058;
constexpr DWORD kWdmQualityFuncLineColorRevision = 1059;
constexpr DWORD kWdmQualityFuncLine11 = 1060;
constexpr DWORD kWdmQualityFuncLine12 = 1061;
constexpr DWORD kWdmQualityFuncLine13 = 1062;
constexpr DWORD kWdmQualityFuncLine14 = 1063;
constexpr DWORD kWdmQualityFuncLine15 = 1064;
constexpr DWORD kWdmQualityFuncImage0 = 1065;
constexpr DWORD kWdmQualityFuncImage1 = 1066;
constexpr DWORD kWdmQualityFuncImage2 = 1067;
constexpr DWORD kWdmQualityFuncImage3 = 1068;
constexpr DWORD kWdmQualityFuncImage4 = 1069;
constexpr DWORD kWdmQualityFuncImage5 = 1070;
constexpr DWORD kWdmQualityFuncImage6 = 1071;
constexpr DWORD kWdmQualityFuncImage7 = 1072;
constexpr DWORD kWdmQualityFuncImage8 = 1073;
constexpr DWORD kWdmQualityFuncImage9 = 1074;
constexpr DWORD kWdmQualityFuncImageColorRevision = 1075;
constexpr DWORD kWdmQualityFuncImage11 = 1076;
constexpr DWORD kWdmQualityFuncImage12 = 1077;
constexpr DWORD kWdmQualityFuncImage13 = 1078;
constexpr DWORD kWdmQualityFuncImage14 = 1079;
constexpr DWORD kWdmQualityFuncImage15 = 1080;
constexpr DWORD kWdmWMPrinterStamp2PlanePrint = 1081;
constexpr DWORD kWdmWMPrinterStamp1 = 1082;
constexpr DWORD kWdmWMPrinterStamp2 = 1083;
constexpr DWORD kWdmWMPrinterStamp3 = 1084;
constexpr DWORD kWdmWMPrinterStamp4 = 1085;
constexpr DWORD kWdmWMPrinterStamp5 = 1086;
constexpr DWORD kWdmWMPrinterStamp6 = 1087;
constexpr DWORD kWdmWMPrinterStamp7 = 1088;
constexpr DWORD kWdmWMPrinterStamp8 = 1089;
constexpr DWORD kWdmWMPrinterStamp9 = 1090;
constexpr DWORD kWdmWMPrinterStamp10 = 1091;
constexpr DWORD kWdmWMPrinterStamp11 = 1092;
constexpr DWORD kWdmWMPrinterStamp12 = 1093;
constexpr DWORD kWdmWMPrinterStamp13 = 1094;
constexpr DWORD kWdmWMPrinterStamp14 = 1095;
constexpr DWORD kWdmWMPrinterStamp15 = 1096;
constexpr DWORD kWdmFoldType = 1097;
constexpr DWORD kWdmWMFuncSelectOrder = 1098;
constexpr DWORD kWdmWMFuncSelect1 = 1099;
constexpr DWORD kWdmWMFuncSelect2 = 1100;
constexpr DWORD kWdmWMFuncSelect3 = 1101;
constexpr DWORD kWdmWMFuncSelect4 = 1102;
constexpr DWORD kWdmWMFuncSelect5 = 1103;
constexpr DWORD kWdmWMFuncSelect6 = 1104;
constexpr DWORD kWdmWMFuncSelect7 = 1105;
constexpr DWORD kWdmSpoolDirectoryAll = 1106;
constexpr DWORD kWdmCopyProtectColorR = 1107;
constexpr DWORD kWdmCopyProtectColorG = 1108;
constexpr DWORD kWdmCopyProtectColorB = 1109;
constexpr DWORD kWdmCopyProtectTileMask = 1110;
constexpr DWORD kWdmCopyProtectFont = 1111;
constexpr DWORD kWdmAuthenticationUserName = 1112;
constexpr DWORD kWdmAuthenticationPassword = 1113;
constexpr DWORD kWdmAuthenticationNetworkKey = 1114;
constexpr DWORD kWdmChkAuthenticationPassword = 1115;
constexpr DWORD kWdmChkAuthenticationNetworkKey = 1116;
constexpr DWORD kWdmDspUnit = 1117;
constexpr DWORD kWdmFreeSize1Width = 1118;
constexpr DWORD kWdmFreeSize1Length = 1119;
constexpr DWORD kWdmFreeSize1Tray = 1120;
constexpr DWORD kWdmFreeSize1Orient = 1121;
constexpr DWORD kWdmFreeSize2Width = 1122;
constexpr DWORD kWdmFreeSize2Length = 1123;
constexpr DWORD kWdmFreeSize2Tray = 1124;
constexpr DWORD kWdmFreeSize2Orient = 1125;
constexpr DWORD kWdmFreeSize3Width = 1126;
constexpr DWORD kWdmFreeSize3Length = 1127;
constexpr DWORD kWdmFreeSize3Tray = 1128;
constexpr DWORD kWdmFreeSize3Orient = 1129;
constexpr DWORD kWdmFreeSize4Width = 1130;
constexpr DWORD kWdmFreeSize4Length = 1131;
constexpr DWORD kWdmFreeSize4Tray = 1132;
constexpr DWORD kWdmFreeSize4Orient = 1133;
constexpr DWORD kWdmFreeSize5Width = 1134;
constexpr DWORD kWdmFreeSize5Length = 1135;
constexpr DWORD kWdmFreeSize5Tray = 1136;
constexpr DWORD kWdmFreeSize5Orient = 1137;
constexpr DWORD kWdmFreeSize6Width = 1138;
constexpr DWORD kWdmFreeSize6Length = 1139;
constexpr DWORD kWdmFreeSize6Tray = 1140;
constexpr DWORD kWdmFreeSize6Orient = 1141;
constexpr DWORD kWdmFreeSize7Width = 1142;
constexpr DWORD kWdmFreeSize7Length = 1143;
constexpr DWORD kWdmFreeSize7Tray = 1144;
constexpr DWORD kWdmFreeSize7Orient = 1145;
constexpr DWORD kWdmFreeSize8Width = 1146;
constexpr DWORD kWdmFreeSize8Length = 1147;
constexpr DWORD kWdmFreeSize8Tray = 1148;
constexpr DWORD kWdmFreeSize8Orient = 1149;
constexpr DWORD kWdmFreeSize9Width = 1150;
constexpr DWORD kWdmFreeSize9Length = 1151;
constexpr DWORD kWdmFreeSize9Tray = 1152;
constexpr DWORD kWdmFreeSize9Orient = 1153;
constexpr DWORD kWdmFreeSize10Width = 1154;
constexpr DWORD kWdmFreeSize10Length = 1155;
constexpr DWORD kWdmFreeSize10Tray = 1156;
constexpr DWORD kWdmFreeSize10Orient = 1157;
constexpr DWORD kWdmTonerSaveDensityType = 1158;
constexpr DWORD kWdmImageFormJob = 1159;
constexpr DWORD kWdmImageFormNumber = 1160;
constexpr DWORD kWdmImageFormName = 1161;
constexpr DWORD kWdmImageFormOrient = 1162;
constexpr DWORD kWdmPaperFreeSizeOrient2 = 1163;
constexpr DWORD kWdmPaperFreeSizeOrient3 = 1164;
constexpr DWORD kWdmPrintFreeSizeOrient2 = 1165;
constexpr DWORD kWdmPrintFreeSizeOrient3 = 1166;
constexpr DWORD kWdmFreeSizeOrient2 = 1167;
constexpr DWORD kWdmFreeSizeOrient3 = 1168;
constexpr DWORD kWdmSpecial1 = 1169;
constexpr DWORD kWdmSpecial2 = 1170;
constexpr DWORD kWdmSpecial3 = 1171;
constexpr DWORD kWdmSpecial4 = 1172;
constexpr DWORD kWdmSpecial5 = 1173;
constexpr DWORD kWdmSpecial6 = 1174;
constexpr DWORD kWdmSpecial7 = 1175;
constexpr DWORD kWdmSpecial8 = 1176;
constexpr DWORD kWdmSpecial9 = 1177;
constexpr DWORD kWdmSpecial10 = 1178;
constexpr DWORD kWdmSpecial11 = 1179;
constexpr DWORD kWdmSpecial12 = 1180;
constexpr DWORD kWdmSpecial13 = 1181;
constexpr DWORD kWdmSpecial14 = 1182;
constexpr DWORD kWdmSpecial15 = 1183;
constexpr DWORD kWdmSpecial16 = 1184;
constexpr DWORD kWdmSpecial1Func0 = 1185;
constexpr DWORD kWdmSpecial1Func1 = 1186;
constexpr DWORD kWdmSpecial1Func2 = 1187;
constexpr DWORD kWdmSpecial1Func3 = 1188;
constexpr DWORD kWdmSpecial1Func4 = 1189;
constexpr DWORD kWdmSpecial1Func5 = 1190;
constexpr DWORD kWdmSpecial1Func6 = 1191;
constexpr DWORD kWdmSpecial1Func7 = 1192;
constexpr DWORD kWdmSpecial2Func0 = 1193;
constexpr DWORD kWdmSpecial2Func1 = 1194;
constexpr DWORD kWdmSpecial2Func2 = 1195;
constexpr DWORD kWdmSpecial2Func3 = 1196;
constexpr DWORD kWdmSpecial2Func4 = 1197;
constexpr DWORD kWdmSpecial2Func5 = 1198;
constexpr DWORD kWdmSpecial2Func6 = 1199;
constexpr DWORD kWdmSpecial2Func7 = 1200;
constexpr DWORD kWdmLock000Info = 1201;
constexpr DWORD kWdmLock001Info = 1202;
constexpr DWORD kWdmLock002Info = 1203;
constexpr DWORD kWdmLock003Info = 1204;
constexpr DWORD kWdmLock004Info = 1205;
constexpr DWORD kWdmLock005Info = 1206;
constexpr DWORD kWdmLock006Info = 1207;
constexpr DWORD kWdmLock007Info = 1208;
constexpr DWORD kWdmLock008Info = 1209;
constexpr DWORD kWdmLock009Info = 1210;
constexpr DWORD kWdmLock010Info = 1211;
constexpr DWORD kWdmLock011Info = 1212;
constexpr DWORD kWdmLock012Info = 1213;
constexpr DWORD kWdmLock013Info = 1214;
constexpr DWORD kWdmLock014Info = 1215;
constexpr DWORD kWdmLock015Info = 1216;
constexpr DWORD kWdmModelType = 1217;
constexpr DWORD kWdmWorkFuncValidDefaultStamp = 1218;
constexpr DWORD kWdmWorkFunc1 = 1219;
constexpr DWORD kWdmWorkFunc2 = 1220;
constexpr DWORD kWdmWorkFunc3 = 1221;
constexpr DWORD kWdmWorkFunc4 = 1222;
constexpr DWORD kWdmWorkFunc5 = 1223;
constexpr DWORD kWdmWorkFunc6 = 1224;
constexpr DWORD kWdmWorkFunc7 = 1225;
constexpr DWORD kWdmWorkFunc8 = 1226;
constexpr DWORD kWdmWorkFunc9 = 1227;
constexpr DWORD kWdmWorkFunc10 = 1228;
constexpr DWORD kWdmWorkFunc11 = 1229;
constexpr DWORD kWdmWorkFunc12 = 1230;
constexpr DWORD kWdmWorkFunc13 = 1231;
constexpr DWORD kWdmWorkFunc14 = 1232;
constexpr DWORD kWdmWorkFunc15 = 1233;
constexpr DWORD kWdmWorkFunc16 = 1234;
constexpr DWORD kWdmWorkFunc17 = 1235;
constexpr DWORD kWdmWorkFunc18 = 1236;
constexpr DWORD kWdmWorkFunc19 = 1237;
constexpr DWORD kWdmWorkFunc20 = 1238;
constexpr DWORD kWdmWorkFunc21 = 1239;
constexpr DWORD kWdmWorkFunc22 = 1240;
constexpr DWORD kWdmWorkFunc23 = 1241;
constexpr DWORD kWdmWorkFunc24 = 1242;
constexpr DWORD kWdmWorkFunc25 = 1243;
constexpr DWORD kWdmWorkFunc26 = 1244;
constexpr DWORD kWdmWorkFunc27 = 1245;
constexpr DWORD kWdmWorkFunc28 = 1246;
constexpr DWORD kWdmWorkFunc29 = 1247;
constexpr DWORD kWdmWorkFunc30 = 1248;
constexpr DWORD kWdmWorkFunc31 = 1249;
constexpr DWORD kWdmDriverVersion = 1250;
constexpr DWORD kWdmDitherFileName = 1251;
constexpr DWORD kWdmHiddenModePrintBox = 1252;
constexpr DWORD kWdmHiddenMode1 = 1253;
constexpr DWORD kWdmHiddenMode2 = 1254;
constexpr DWORD kWdmHiddenMode3 = 1255;
constexpr DWORD kWdmHiddenMode4 = 1256;
constexpr DWORD kWdmHiddenMode5 = 1257;
constexpr DWORD kWdmHiddenMode6 = 1258;
constexpr DWORD kWdmHiddenMode7 = 1259;
constexpr DWORD kWdmJudgeHookUcf00 = 1260;
constexpr DWORD kWdmJudgeHookUcf01 = 1261;
constexpr DWORD kWdmJudgeHookUcf02 = 1262;
constexpr DWORD kWdmJudgeHookUcf03 = 1263;
constexpr DWORD kWdmJudgeHookUcf04 = 1264;
constexpr DWORD kWdmJudgeHookUcf05 = 1265;
constexpr DWORD kWdmJudgeHookUcf06 = 1266;
constexpr DWORD kWdmJudgeHookUcf07 = 1267;
constexpr DWORD kWdmJudgeHookUcf08 = 1268;
constexpr DWORD kWdmJudgeHookUcf09 = 1269;
constexpr DWORD kWdmJudgeHookUcf010 = 1270;
constexpr DWORD kWdmJudgeHookUcf011 = 1271;
constexpr DWORD kWdmJudgeHookUcf012 = 1272;
constexpr DWORD kWdmJudgeHookUcf013 = 1273;
constexpr DWORD kWdmJudgeHookUcf014 = 1274;
constexpr DWORD kWdmJudgeHookUcf015 = 1275;
constexpr DWORD kWdmJudgeHookUcf10 = 1276;
constexpr DWORD kWdmJudgeHookUcf11 = 1277;
constexpr DWORD kWdmJudgeHookUcf12 = 1278;
constexpr DWORD kWdmJudgeHookUcf13 = 1279;
constexpr DWORD kWdmJudgeHookUcf14 = 1280;
constexpr DWORD kWdmJudgeHookUcf15 = 1281;
constexpr DWORD kWdmJudgeHookUcf16 = 1282;
constexpr DWORD kWdmJudgeHookUcf17 = 1283;
constexpr DWORD kWdmJudgeHookUcf18 = 1284;
constexpr DWORD kWdmJudgeHookUcf19 = 1285;
constexpr DWORD kWdmJudgeHookUcf110 = 1286;
constexpr DWORD kWdmJudgeHookUcf111 = 1287;
constexpr DWORD kWdmJudgeHookUcf112 = 1288;
constexpr DWORD kWdmJudgeHookUcf113 = 1289;
constexpr DWORD kWdmJudgeHookUcf114 = 1290;
constexpr DWORD kWdmJudgeHookUcf115 = 1291;
constexpr DWORD kWdmJudgeHookUcf20 = 1292;
constexpr DWORD kWdmJudgeHookUcf21 = 1293;
constexpr DWORD kWdmJudgeHookUcf22 = 1294;
constexpr DWORD kWdmJudgeHookUcf23 = 1295;
constexpr DWORD kWdmJudgeHookUcf24 = 1296;
constexpr DWORD kWdmJudgeHookUcf25 = 1297;
constexpr DWORD kWdmJudgeHookUcf26 = 1298;
constexpr DWORD kWdmJudgeHookUcf27 = 1299;
constexpr DWORD kWdmJudgeHookUcf28 = 1300;
constexpr DWORD kWdmJudgeHookUcf29 = 1301;
constexpr DWORD kWdmJudgeHookUcf210 = 1302;
constexpr DWORD kWdmJudgeHookUcf211 = 1303;
constexpr DWORD kWdmJudgeHookUcf212 = 1304;
constexpr DWORD kWdmJudgeHookUcf213 = 1305;
constexpr DWORD kWdmJudgeHookUcf214 = 1306;
constexpr DWORD kWdmJudgeHookUcf215 = 1307;
constexpr DWORD kWdmJudgeHookUcf30 = 1308;
constexpr DWORD kWdmJudgeHookUcf31 = 1309;
constexpr DWORD kWdmJudgeHookUcf32 = 1310;
constexpr DWORD kWdmJudgeHookUcf33 = 1311;
constexpr DWORD kWdmJudgeHookUcf34 = 1312;
constexpr DWORD kWdmJudgeHookUcf35 = 1313;
constexpr DWORD kWdmJudgeHookUcf36 = 1314;
constexpr DWORD kWdmJudgeHookUcf37 = 1315;
constexpr DWORD kWdmJudgeHookUcf38 = 1316;
constexpr DWORD kWdmJudgeHookUcf39 = 1317;
constexpr DWORD kWdmJudgeHookUcf310 = 1318;
constexpr DWORD kWdmJudgeHookUcf311 = 1319;
constexpr DWORD kWdmJudgeHookUcf312 = 1320;
constexpr DWORD kWdmJudgeHookUcf313 = 1321;
constexpr DWORD kWdmJudgeHookUcf314 = 1322;
constexpr DWORD kWdmJudgeHookUcf315 = 1323;
constexpr DWORD kWdmJudgeHookUcf40 = 1324;
constexpr DWORD kWdmJudgeHookUcf41 = 1325;
constexpr DWORD kWdmJudgeHookUcf42 = 1326;
constexpr DWORD kWdmJudgeHookUcf43 = 1327;
constexpr DWORD kWdmJudgeHookUcf44 = 1328;
constexpr DWORD kWdmJudgeHookUcf45 = 1329;
constexpr DWORD kWdmJudgeHookUcf46 = 1330;
constexpr DWORD kWdmJudgeHookUcf47 = 1331;
constexpr DWORD kWdmJudgeHookUcf48 = 1332;
constexpr DWORD kWdmJudgeHookUcf49 = 1333;
constexpr DWORD kWdmJudgeHookUcf410 = 1334;
constexpr DWORD kWdmJudgeHookUcf411 = 1335;
constexpr DWORD kWdmJudgeHookUcf412 = 1336;
constexpr DWORD kWdmJudgeHookUcf413 = 1337;
constexpr DWORD kWdmJudgeHookUcf414 = 1338;
constexpr DWORD kWdmJudgeHookUcf415 = 1339;
constexpr DWORD kWdmJudgeHookUcf50 = 1340;
constexpr DWORD kWdmJudgeHookUcf51 = 1341;
constexpr DWORD kWdmJudgeHookUcf52 = 1342;
constexpr DWORD kWdmJudgeHookUcf53 = 1343;
constexpr DWORD kWdmJudgeHookUcf54 = 1344;
constexpr DWORD kWdmJudgeHookUcf55 = 1345;
constexpr DWORD kWdmJudgeHookUcf56 = 1346;
constexpr DWORD kWdmJudgeHookUcf57 = 1347;
constexpr DWORD kWdmJudgeHookUcf58 = 1348;
constexpr DWORD kWdmJudgeHookUcf59 = 1349;
constexpr DWORD kWdmJudgeHookUcf510 = 1350;
constexpr DWORD kWdmJudgeHookUcf511 = 1351;
constexpr DWORD kWdmJudgeHookUcf512 = 1352;
constexpr DWORD kWdmJudgeHookUcf513 = 1353;
constexpr DWORD kWdmJudgeHookUcf514 = 1354;
constexpr DWORD kWdmJudgeHookUcf515 = 1355;
constexpr DWORD kWdmJudgeHookUcf60 = 1356;
constexpr DWORD kWdmJudgeHookUcf61 = 1357;
constexpr DWORD kWdmJudgeHookUcf62 = 1358;
constexpr DWORD kWdmJudgeHookUcf63 = 1359;
constexpr DWORD kWdmJudgeHookUcf64 = 1360;
constexpr DWORD kWdmJudgeHookUcf65 = 1361;
constexpr DWORD kWdmJudgeHookUcf66 = 1362;
constexpr DWORD kWdmJudgeHookUcf67 = 1363;
constexpr DWORD kWdmJudgeHookUcf68 = 1364;
constexpr DWORD kWdmJudgeHookUcf69 = 1365;
constexpr DWORD kWdmJudgeHookUcf610 = 1366;
constexpr DWORD kWdmJudgeHookUcf611 = 1367;
constexpr DWORD kWdmJudgeHookUcf612 = 1368;
constexpr DWORD kWdmJudgeHookUcf613 = 1369;
constexpr DWORD kWdmJudgeHookUcf614 = 1370;
constexpr DWORD kWdmJudgeHookUcf615 = 1371;
constexpr DWORD kWdmJudgeHookUcf70 = 1372;
constexpr DWORD kWdmJudgeHookUcf71 = 1373;
constexpr DWORD kWdmJudgeHookUcf72 = 1374;
constexpr DWORD kWdmJudgeHookUcf73 = 1375;
constexpr DWORD kWdmJudgeHookUcf74 = 1376;
constexpr DWORD kWdmJudgeHookUcf75 = 1377;
constexpr DWORD kWdmJudgeHookUcf76 = 1378;
constexpr DWORD kWdmJudgeHookUcf77 = 1379;
constexpr DWORD kWdmJudgeHookUcf78 = 1380;
constexpr DWORD kWdmJudgeHookUcf79 = 1381;
constexpr DWORD kWdmJudgeHookUcf710 = 1382;
constexpr DWORD kWdmJudgeHookUcf711 = 1383;
constexpr DWORD kWdmJudgeHookUcf712 = 1384;
constexpr DWORD kWdmJudgeHookUcf713 = 1385;
constexpr DWORD kWdmJudgeHookUcf714 = 1386;
constexpr DWORD kWdmJudgeHookUcf715 = 1387;
constexpr DWORD kWdmJudgeHookUcf80 = 1388;
constexpr DWORD kWdmJudgeHookUcf81 = 1389;
constexpr DWORD kWdmJudgeHookUcf82 = 1390;
constexpr DWORD kWdmJudgeHookUcf83 = 1391;
constexpr DWORD kWdmJudgeHookUcf84 = 1392;
constexpr DWORD kWdmJudgeHookUcf85 = 1393;
constexpr DWORD kWdmJudgeHookUcf86 = 1394;
constexpr DWORD kWdmJudgeHookUcf87 = 1395;
constexpr DWORD kWdmJudgeHookUcf88 = 1396;
constexpr DWORD kWdmJudgeHookUcf89 = 1397;
constexpr DWORD kWdmJudgeHookUcf810 = 1398;
constexpr DWORD kWdmJudgeHookUcf811 = 1399;
constexpr DWORD kWdmJudgeHookUcf812 = 1400;
constexpr DWORD kWdmJudgeHookUcf813 = 1401;
constexpr DWORD kWdmJudgeHookUcf814 = 1402;
constexpr DWORD kWdmJudgeHookUcf815 = 1403;
constexpr DWORD kWdmJudgeHookUcf90 = 1404;
constexpr DWORD kWdmJudgeHookUcf91 = 1405;
constexpr DWORD kWdmJudgeHookUcf92 = 1406;
constexpr DWORD kWdmJudgeHookUcf93 = 1407;
constexpr DWORD kWdmJudgeHookUcf94 = 1408;
constexpr DWORD kWdmJudgeHookUcf95 = 1409;
constexpr DWORD kWdmJudgeHookUcf96 = 1410;
constexpr DWORD kWdmJudgeHookUcf97 = 1411;
constexpr DWORD kWdmJudgeHookUcf98 = 1412;
constexpr DWORD kWdmJudgeHookUcf99 = 1413;
constexpr DWORD kWdmJudgeHookUcf910 = 1414;
constexpr DWORD kWdmJudgeHookUcf911 = 1415;
constexpr DWORD kWdmJudgeHookUcf912 = 1416;
constexpr DWORD kWdmJudgeHookUcf913 = 1417;
constexpr DWORD kWdmJudgeHookUcf914 = 1418;
constexpr DWORD kWdmJudgeHookUcf915 = 1419;
constexpr DWORD kWdmJudgeHookCore00 = 1420;
constexpr DWORD kWdmJudgeHookCore01 = 1421;
constexpr DWORD kWdmJudgeHookCore02 = 1422;
constexpr DWORD kWdmJudgeHookCore03 = 1423;
constexpr DWORD kWdmJudgeHookCore04 = 1424;
constexpr DWORD kWdmJudgeHookCore05 = 1425;
constexpr DWORD kWdmJudgeHookCore06 = 1426;
constexpr DWORD kWdmJudgeHookCore07 = 1427;
constexpr DWORD kWdmJudgeHookCore08 = 1428;
constexpr DWORD kWdmJudgeHookCore09 = 1429;
constexpr DWORD kWdmJudgeHookCore010 = 1430;
constexpr DWORD kWdmJudgeHookCore011 = 1431;
constexpr DWORD kWdmJudgeHookCore012 = 1432;
constexpr DWORD kWdmJudgeHookCore013 = 1433;
constexpr DWORD kWdmJudgeHookCore014 = 1434;
constexpr DWORD kWdmJudgeHookCore015 = 1435;
constexpr DWORD kWdmJudgeHookCore016 = 1436;
constexpr DWORD kWdmJudgeHookCore017 = 1437;
constexpr DWORD kWdmJudgeHookCore018 = 1438;
constexpr DWORD kWdmJudgeHookCore019 = 1439;
constexpr DWORD kWdmJudgeHookCore020 = 1440;
constexpr DWORD kWdmJudgeHookCore021 = 1441;
constexpr DWORD kWdmJudgeHookCore022 = 1442;
constexpr DWORD kWdmJudgeHookCore023 = 1443;
constexpr DWORD kWdmJudgeHookCore024 = 1444;
constexpr DWORD kWdmJudgeHookCore025 = 1445;
constexpr DWORD kWdmJudgeHookCore026 = 1446;
constexpr DWORD kWdmJudgeHookCore027 = 1447;
constexpr DWORD kWdmJudgeHookCore028 = 1448;
constexpr DWORD kWdmJudgeHookCore029 = 1449;
constexpr DWORD kWdmJudgeHookCore030 = 1450;
constexpr DWORD kWdmJudgeHookCore031 = 1451;
constexpr DWORD kWdmDependsFileName = 1452;
constexpr DWORD kWdmPrintPostTray1Name = 1453;
constexpr DWORD kWdmPrintPostTray2Name = 1454;
constexpr DWORD kWdmPrintPostTray3Name = 1455;
constexpr DWORD kWdmPrintPostTray4Name = 1456;
constexpr DWORD kWdmPrintPostTray5Name = 1457;
constexpr DWORD kWdmPrintPostTray6Name = 1458;
constexpr DWORD kWdmPrintPostTray7Name = 1459;
constexpr DWORD kWdmPrintPostTray8Name = 1460;
constexpr DWORD kWdmPrintPostTray9Name = 1461;
constexpr DWORD kWdmCustomFunc0 = 1462;
constexpr DWORD kWdmCustomFunc1 = 1463;
constexpr DWORD kWdmCustomFunc2 = 1464;
constexpr DWORD kWdmCustomFunc3 = 1465;
constexpr DWORD kWdmCustomFunc4 = 1466;
constexpr DWORD kWdmCustomFunc5 = 1467;
constexpr DWORD kWdmCustomFunc6 = 1468;
constexpr DWORD kWdmCustomFunc7 = 1469;
constexpr DWORD kWdmCustomFunc8 = 1470;
constexpr DWORD kWdmCustomFunc9 = 1471;
constexpr DWORD kWdmCustomFunc10 = 1472;
constexpr DWORD kWdmCustomFunc11 = 1473;
constexpr DWORD kWdmCustomFunc12 = 1474;
constexpr DWORD kWdmCustomFunc13 = 1475;
constexpr DWORD kWdmCustomFunc14 = 1476;
constexpr DWORD kWdmCustomFunc15 = 1477;
constexpr DWORD kWdmCustomFunc16 = 1478;
constexpr DWORD kWdmCustomFunc17 = 1479;
constexpr DWORD kWdmCustomFunc18 = 1480;
constexpr DWORD kWdmCustomFunc19 = 1481;
constexpr DWORD kWdmCustomFunc20 = 1482;
constexpr DWORD kWdmCustomFunc21 = 1483;
constexpr DWORD kWdmCustomFunc22 = 1484;
constexpr DWORD kWdmCustomFunc23 = 1485;
constexpr DWORD kWdmCustomFunc24 = 1486;
constexpr DWORD kWdmCustomFunc25 = 1487;
constexpr DWORD kWdmCustomFunc26 = 1488;
constexpr DWORD kWdmCustomFunc27 = 1489;
constexpr DWORD kWdmCustomFunc28 = 1490;
constexpr DWORD kWdmCustomFunc29 = 1491;
constexpr DWORD kWdmCustomFunc30 = 1492;
constexpr DWORD kWdmCustomFunc31 = 1493;
constexpr DWORD kWdmCustomMediaMaxNum = 1494;
constexpr DWORD kWdmCustomMediaDataNum = 1495;
constexpr DWORD kWdmCustomMedia1Quot = 1496;
constexpr DWORD kWdmCustomMedia2Quot = 1497;
constexpr DWORD kWdmCustomMedia3Quot = 1498;
constexpr DWORD kWdmCustomMedia4Quot = 1499;
constexpr DWORD kWdmCustomMedia5Quot = 1500;
constexpr DWORD kWdmCustomMedia6Quot = 1501;
constexpr DWORD kWdmCustomMedia7Quot = 1502;
constexpr DWORD kWdmCustomMedia8Quot = 1503;
constexpr DWORD kWdmCustomMedia9Quot = 1504;
constexpr DWORD kWdmCustomMedia10Quot = 1505;
constexpr DWORD kWdmCustomMedia11Quot = 1506;
constexpr DWORD kWdmCustomMedia12Quot = 1507;
constexpr DWORD kWdmCustomMedia13Quot = 1508;
constexpr DWORD kWdmCustomMedia14Quot = 1509;
constexpr DWORD kWdmCustomMedia15Quot = 1510;
constexpr DWORD kWdmCustomMedia16Quot = 1511;
constexpr DWORD kWdmCustomMedia1Name = 1512;
constexpr DWORD kWdmCustomMedia2Name = 1513;
constexpr DWORD kWdmCustomMedia3Name = 1514;
constexpr DWORD kWdmCustomMedia4Name = 1515;
constexpr DWORD kWdmCustomMedia5Name = 1516;
constexpr DWORD kWdmCustomMedia6Name = 1517;
constexpr DWORD kWdmCustomMedia7Name = 1518;
constexpr DWORD kWdmCustomMedia8Name = 1519;
constexpr DWORD kWdmCustomMedia9Name = 1520;
constexpr DWORD kWdmCustomMedia10Name = 1521;
constexpr DWORD kWdmCustomMedia11Name = 1522;
constexpr DWORD kWdmCustomMedia12Name = 1523;
constexpr DWORD kWdmCustomMedia13Name = 1524;
constexpr DWORD kWdmCustomMedia14Name = 1525;
constexpr DWORD kWdmCustomMedia15Name = 1526;
constexpr DWORD kWdmCustomMedia16Name = 1527;
constexpr DWORD kWdmMedia1NameCharSet = 1528;
constexpr DWORD kWdmMedia2NameCharSet = 1529;
constexpr DWORD kWdmMedia3NameCharSet = 1530;
constexpr DWORD kWdmMedia4NameCharSet = 1531;
constexpr DWORD kWdmMedia5NameCharSet = 1532;
constexpr DWORD kWdmMedia6NameCharSet = 1533;
constexpr DWORD kWdmMedia7NameCharSet = 1534;
constexpr DWORD kWdmMedia8NameCharSet = 1535;
constexpr DWORD kWdmMedia9NameCharSet = 1536;
constexpr DWORD kWdmMedia10NameCharSet = 1537;
constexpr DWORD kWdmMedia11NameCharSet = 1538;
constexpr DWORD kWdmMedia12NameCharSet = 1539;
constexpr DWORD kWdmMedia13NameCharSet = 1540;
constexpr DWORD kWdmMedia14NameCharSet = 1541;
constexpr DWORD kWdmMedia15NameCharSet = 1542;
constexpr DWORD kWdmMedia16NameCharSet = 1543;
constexpr DWORD kQdmServerLogCode = 10001;
constexpr DWORD kQdmLogCodeUse = 10002;
constexpr DWORD kQdmLogCode = 10003;
constexpr DWORD kQdmFontTableNum = 10004;
constexpr DWORD kQdmFontTable = 10005;
constexpr DWORD kQdmDeviceFontNum = 10006;
constexpr DWORD kQdmDeviceFont = 10007;
constexpr DWORD kQdmOptionFontNum = 10008;
constexpr DWORD kQdmOptionFont = 10009;
constexpr DWORD kQdmInstOptionFontNum = 10010;
constexpr DWORD kQdmInstOptionFont = 10011;
constexpr DWORD kQdmPrinterMemory = 10012;
constexpr DWORD kQdmMemoryType = 10013;
constexpr DWORD kQdmSourceOptionTypeDuplex = 10014;
constexpr DWORD kQdmSourceOptionType1 = 10015;
constexpr DWORD kQdmSourceOptionType2Step = 10016;
constexpr DWORD kQdmSourceOptionType3Step = 10017;
constexpr DWORD kQdmSourceOptionTypeLCT1 = 10018;
constexpr DWORD kQdmSourceOptionTypeLCT2 = 10019;
constexpr DWORD kQdmSourceOptionTypeBank = 10020;
constexpr DWORD kQdmSourceOptionTypeManual = 10021;
constexpr DWORD kQdmSourceOptionTypeMulti = 10022;
constexpr DWORD kQdmSourceOptionType1Step = 10023;
constexpr DWORD kQdmSourceOptionTypeOption1 = 10024;
constexpr DWORD kQdmSourceOptionTypeOption2 = 10025;
constexpr DWORD kQdmSourceOptionTypeOption3 = 10026;
constexpr DWORD kQdmSourceOptionType13 = 10027;
constexpr DWORD kQdmSourceOptionType14 = 10028;
constexpr DWORD kQdmSourceOptionType15 = 10029;
constexpr DWORD kQdmSourceOptionTypeExSize1 = 10030;
constexpr DWORD kQdmSourceOptionTypeExSize2 = 10031;
constexpr DWORD kQdmSourceOptionTypeExSize3 = 10032;
constexpr DWORD kQdmSourceOptionTypeExSize4 = 10033;
constexpr DWORD kQdmSourceOptionTypeRoll = 10034;
constexpr DWORD kQdmSourceOptionTypeCut = 10035;
constexpr DWORD kQdmSourceOptionTypeSingle = 10036;
constexpr DWORD kQdmSourceOptionType23 = 10037;
constexpr DWORD kQdmSourceOptionType24 = 10038;
constexpr DWORD kQdmSourceOptionType25 = 10039;
constexpr DWORD kQdmSourceOptionType26 = 10040;
constexpr DWORD kQdmSourceOptionType27 = 10041;
constexpr DWORD kQdmSourceOptionType28 = 10042;
constexpr DWORD kQdmSourceOptionType29 = 10043;
constexpr DWORD kQdmSourceOptionType30 = 10044;
constexpr DWORD kQdmSourceOptionType31 = 10045;
constexpr DWORD kQdmOutputOptionTypeSimple = 10046;
constexpr DWORD kQdmOutputOptionTypeOutside = 10047;
constexpr DWORD kQdmOutputOptionTypeMailbox1 = 10048;
constexpr DWORD kQdmOutputOptionTypeFin1000 = 10049;
constexpr DWORD kQdmOutputOptionTypeFin3000 = 10050;
constexpr DWORD kQdmOutputOptionType10Bin = 10051;
constexpr DWORD kQdmOutputOptionType15Bin = 10052;
constexpr DWORD kQdmOutputOptionType20Bin = 10053;
constexpr DWORD kQdmOutputOptionType30Bin = 10054;
constexpr DWORD kQdmOutputOptionType30BinR = 10055;
constexpr DWORD kQdmOutputOptionTypeUpperBin = 10056;
constexpr DWORD kQdmOutputOptionTypeMailbox2 = 10057;
constexpr DWORD kQdmOutputOptionTypeFin2000 = 10058;
constexpr DWORD kQdmOutputOptionTypeFinBF = 10059;
constexpr DWORD kQdmOutputOptionType14 = 10060;
constexpr DWORD kQdmOutputOptionType15 = 10061;
constexpr DWORD kQdmOutputOptionTypeRemote = 10062;
constexpr DWORD kQdmOutputOptionTypeCFUnit = 10063;
constexpr DWORD kQdmOutputOptionTypeCFTray = 10064;
constexpr DWORD kQdmOutputOptionTypeShiftTray = 10065;
constexpr DWORD kQdmOutputOptionTypeTelLine4 = 10066;
constexpr DWORD kQdmOutputOptionTypeTelLine31 = 10067;
constexpr DWORD kQdmOutputOptionTypeTelLine32 = 10068;
constexpr DWORD kQdmOutputOptionTypeTelLine33 = 10069;
constexpr DWORD kQdmOutputOptionTypeHDD = 10070;
constexpr DWORD kQdmOutputOptionTypeStaple = 10071;
constexpr DWORD kQdmOutputOptionTypePunch = 10072;
constexpr DWORD kQdmOutputOptionTypePunch2 = 10073;
constexpr DWORD kQdmOutputOptionTypeFin2000NA = 10074;
constexpr DWORD kQdmOutputOptionTypeFin2000EU = 10075;
constexpr DWORD kQdmOutputOptionTypeFin2000NE = 10076;
constexpr DWORD kQdmOutputOptionTypeFin2000NoPunch = 10077;
constexpr DWORD kQdmOutputOption2TypeFin3000NA2 = 10078;
constexpr DWORD kQdmOutputOption2TypeFin3000EU2 = 10079;
constexpr DWORD kQdmOutputOption2TypeFin3000NA3 = 10080;
constexpr DWORD kQdmOutputOption2TypeFin3000NoPunch = 10081;
constexpr DWORD kQdmOutputOption2TypeFinMF = 10082;
constexpr DWORD kQdmOutputOption2TypeFin50 = 10083;
constexpr DWORD kQdmOutputOption2TypeFin100 = 10084;
constexpr DWORD kQdmOutputOption2TypeCvrFeeder = 10085;
constexpr DWORD kQdmOutputOption2TypeFIN1NA = 10086;
constexpr DWORD kQdmOutputOption2TypeFIN1EU = 10087;
constexpr DWORD kQdmOutputOption2TypeFIN1NE = 10088;
constexpr DWORD kQdmOutputOption2TypeFIN1NoPunch = 10089;
constexpr DWORD kQdmOutputOption2TypeFIN2NA = 10090;
constexpr DWORD kQdmOutputOption2TypeFIN2EU = 10091;
constexpr DWORD kQdmOutputOption2TypeFIN2NE = 10092;
constexpr DWORD kQdmOutputOption2TypeFIN2NoPunch = 10093;
constexpr DWORD kQdmOutputOption2TypeFIN3NA = 10094;
constexpr DWORD kQdmOutputOption2TypeFIN3EU = 10095;
constexpr DWORD kQdmOutputOption2TypeFIN3NE = 10096;
constexpr DWORD kQdmOutputOption2TypeFIN3NoPunch = 10097;
constexpr DWORD kQdmOutputOption2TypeFIN4NA2 = 10098;
constexpr DWORD kQdmOutputOption2TypeFIN4EU = 10099;
constexpr DWORD kQdmOutputOption2TypeFIN4NE = 10100;
constexpr DWORD kQdmOutputOption2TypeFIN4NoPunch = 10101;
constexpr DWORD kQdmOutputOption2TypeFin1Dom = 10102;
constexpr DWORD kQdmOutputOption2TypeFin2Dom = 10103;
constexpr DWORD kQdmOutputOption2TypeFin3Dom = 10104;
constexpr DWORD kQdmOutputOption2TypeFin4Dom = 10105;
constexpr DWORD kQdmOutputOption2TypeRedTonerUnit = 10106;
constexpr DWORD kQdmOutputOption2Type40Bin = 10107;
constexpr DWORD kQdmOutputOption2Type2Step = 10108;
constexpr DWORD kQdmOutputOption2TypeLCOT = 10109;
constexpr DWORD kQdm1StepOptionNum = 10110;
constexpr DWORD kQdmTrayField0 = 10111;
constexpr DWORD kQdmTrayField1 = 10112;
constexpr DWORD kQdmTrayField2 = 10113;
constexpr DWORD kQdmTrayField3 = 10114;
constexpr DWORD kQdmTrayField4 = 10115;
constexpr DWORD kQdmTrayField5 = 10116;
constexpr DWORD kQdmTrayField6 = 10117;
constexpr DWORD kQdmTrayField7 = 10118;
constexpr DWORD kQdmTrayField8 = 10119;
constexpr DWORD kQdmTrayField9 = 10120;
constexpr DWORD kQdmTrayField10 = 10121;
constexpr DWORD kQdmTrayField11 = 10122;
constexpr DWORD kQdmTrayField12 = 10123;
constexpr DWORD kQdmTrayField13 = 10124;
constexpr DWORD kQdmTrayField14 = 10125;
constexpr DWORD kQdmTrayField15 = 10126;
constexpr DWORD kQdmTrayField16 = 10127;
constexpr DWORD kQdmTrayField17 = 10128;
constexpr DWORD kQdmTrayField18 = 10129;
constexpr DWORD kQdmTrayField19 = 10130;
constexpr DWORD kQdmTrayField20 = 10131;
constexpr DWORD kQdmTrayField21 = 10132;
constexpr DWORD kQdmTrayField22 = 10133;
constexpr DWORD kQdmTrayField23 = 10134;
constexpr DWORD kQdmTrayField24 = 10135;
constexpr DWORD kQdmTrayField25 = 10136;
constexpr DWORD kQdmTrayField26 = 10137;
constexpr DWORD kQdmTrayField27 = 10138;
constexpr DWORD kQdmTrayField28 = 10139;
constexpr DWORD kQdmTrayField29 = 10140;
constexpr DWORD kQdmTrayField30 = 10141;
constexpr DWORD kQdmTrayField31 = 10142;
constexpr DWORD kQdmTrayOrient0 = 10143;
constexpr DWORD kQdmTrayOrient1 = 10144;
constexpr DWORD kQdmTrayOrient2 = 10145;
constexpr DWORD kQdmTrayOrient3 = 10146;
constexpr DWORD kQdmTrayOrient4 = 10147;
constexpr DWORD kQdmTrayOrient5 = 10148;
constexpr DWORD kQdmTrayOrient6 = 10149;
constexpr DWORD kQdmTrayOrient7 = 10150;
constexpr DWORD kQdmTrayOrient8 = 10151;
constexpr DWORD kQdmTrayOrient9 = 10152;
constexpr DWORD kQdmTrayOrient10 = 10153;
constexpr DWORD kQdmTrayOrient11 = 10154;
constexpr DWORD kQdmTrayOrient12 = 10155;
constexpr DWORD kQdmTrayOrient13 = 10156;
constexpr DWORD kQdmTrayOrient14 = 10157;
constexpr DWORD kQdmTrayOrient15 = 10158;
constexpr DWORD kQdmTrayOrient16 = 10159;
constexpr DWORD kQdmTrayOrient17 = 10160;
constexpr DWORD kQdmTrayOrient18 = 10161;
constexpr DWORD kQdmTrayOrient19 = 10162;
constexpr DWORD kQdmTrayOrient20 = 10163;
constexpr DWORD kQdmTrayOrient21 = 10164;
constexpr DWORD kQdmTrayOrient22 = 10165;
constexpr DWORD kQdmTrayOrient23 = 10166;
constexpr DWORD kQdmTrayOrient24 = 10167;
constexpr DWORD kQdmTrayOrient25 = 10168;
constexpr DWORD kQdmTrayOrient26 = 10169;
constexpr DWORD kQdmTrayOrient27 = 10170;
constexpr DWORD kQdmTrayOrient28 = 10171;
constexpr DWORD kQdmTrayOrient29 = 10172;
constexpr DWORD kQdmTrayOrient30 = 10173;
constexpr DWORD kQdmTrayOrient31 = 10174;
constexpr DWORD kQdmTray1Paper = 10175;
constexpr DWORD kQdmTray2Paper = 10176;
constexpr DWORD kQdmTray3Paper = 10177;
constexpr DWORD kQdmTray4Paper = 10178;
constexpr DWORD kQdmTray5Paper = 10179;
constexpr DWORD kQdmTray6Paper = 10180;
constexpr DWORD kQdmTray7Paper = 10181;
constexpr DWORD kQdmTray8Paper = 10182;
constexpr DWORD kQdmTray9Paper = 10183;
constexpr DWORD kQdmTray10Paper = 10184;
constexpr DWORD kQdmTray11Paper = 10185;
constexpr DWORD kQdmTray12Paper = 10186;
constexpr DWORD kQdmTray13Paper = 10187;
constexpr DWORD kQdmTray14Paper = 10188;
constexpr DWORD kQdmTray15Paper = 10189;
constexpr DWORD kQdmTray16Paper = 10190;
constexpr DWORD kQdmTray17Paper = 10191;
constexpr DWORD kQdmTray18Paper = 10192;
constexpr DWORD kQdmTray19Paper = 10193;
constexpr DWORD kQdmTray20Paper = 10194;
constexpr DWORD kQdmTray21Paper = 10195;
constexpr DWORD kQdmTray22Paper = 10196;
constexpr DWORD kQdmTray23Paper = 10197;
constexpr DWORD kQdmTray24Paper = 10198;
constexpr DWORD kQdmTray25PaperDUP = 10199;
constexpr DWORD kQdmTray26PaperLCT1 = 10200;
constexpr DWORD kQdmTray27PaperLCT2 = 10201;
constexpr DWORD kQdmTray28PaperManual = 10202;
constexpr DWORD kQdmTray29PaperMulti = 10203;
constexpr DWORD kQdmTray30PaperExt1 = 10204;
constexpr DWORD kQdmTray31PaperExt2 = 10205;
constexpr DWORD kQdmTray32PaperExt3 = 10206;
constexpr DWORD kQdmTray1Media = 10207;
constexpr DWORD kQdmTray2Media = 10208;
constexpr DWORD kQdmTray3Media = 10209;
constexpr DWORD kQdmTray4Media = 10210;
constexpr DWORD kQdmTray5Media = 10211;
constexpr DWORD kQdmTray6Media = 10212;
constexpr DWORD kQdmTray7Media = 10213;
constexpr DWORD kQdmTray8Media = 10214;
constexpr DWORD kQdmTray9Media = 10215;
constexpr DWORD kQdmTray10Media = 10216;
constexpr DWORD kQdmTray11Media = 10217;
constexpr DWORD kQdmTray12Media = 10218;
constexpr DWORD kQdmTray13Media = 10219;
constexpr DWORD kQdmTray14Media = 10220;
constexpr DWORD kQdmTray15Media = 10221;
constexpr DWORD kQdmTray16Media = 10222;
constexpr DWORD kQdmTray17Media = 10223;
constexpr DWORD kQdmTray18Media = 10224;
constexpr DWORD kQdmTray19Media = 10225;
constexpr DWORD kQdmTray20Media = 10226;
constexpr DWORD kQdmTray21Media = 10227;
constexpr DWORD kQdmTray22Media = 10228;
constexpr DWORD kQdmTray23Media = 10229;
constexpr DWORD kQdmTray24Media = 10230;
constexpr DWORD kQdmTray25MediaDUP = 10231;
constexpr DWORD kQdmTray26MediaLCT1 = 10232;
constexpr DWORD kQdmTray27MediaLCT2 = 10233;
constexpr DWORD kQdmTray28MediaManual = 10234;
constexpr DWORD kQdmTray29MediaMulti = 10235;
constexpr DWORD kQdmTray30MediaExt1 = 10236;
constexpr DWORD kQdmTray31MediaExt2 = 10237;
constexpr DWORD kQdmTray32MediaExt3 = 10238;
constexpr DWORD kQdmTrayLock0 = 10239;
constexpr DWORD kQdmTrayLock1 = 10240;
constexpr DWORD kQdmTrayLock2 = 10241;
constexpr DWORD kQdmTrayLock3 = 10242;
constexpr DWORD kQdmTrayLock4 = 10243;
constexpr DWORD kQdmTrayLock5 = 10244;
constexpr DWORD kQdmTrayLock6 = 10245;
constexpr DWORD kQdmTrayLock7 = 10246;
constexpr DWORD kQdmTrayLock8 = 10247;
constexpr DWORD kQdmTrayLock9 = 10248;
constexpr DWORD kQdmTrayLock10 = 10249;
constexpr DWORD kQdmTrayLock11 = 10250;
constexpr DWORD kQdmTrayLock12 = 10251;
constexpr DWORD kQdmTrayLock13 = 10252;
constexpr DWORD kQdmTrayLock14 = 10253;
constexpr DWORD kQdmTrayLock15 = 10254;
constexpr DWORD kQdmTrayLock16 = 10255;
constexpr DWORD kQdmTrayLock17 = 10256;
constexpr DWORD kQdmTrayLock18 = 10257;
constexpr DWORD kQdmTrayLock19 = 10258;
constexpr DWORD kQdmTrayLock20 = 10259;
constexpr DWORD kQdmTrayLock21 = 10260;
constexpr DWORD kQdmTrayLock22 = 10261;
constexpr DWORD kQdmTrayLock23 = 10262;
constexpr DWORD kQdmTrayLock24 = 10263;
constexpr DWORD kQdmTrayLock25 = 10264;
constexpr DWORD kQdmTrayLock26 = 10265;
constexpr DWORD kQdmTrayLock27 = 10266;
constexpr DWORD kQdmTrayLock28 = 10267;
constexpr DWORD kQdmTrayLock29 = 10268;
constexpr DWORD kQdmTrayLock30 = 10269;
constexpr DWORD kQdmTrayLock31 = 10270;
constexpr DWORD kQdmSystemVersion = 10271;
constexpr DWORD kQdmEmulationVersion = 10272;
constexpr DWORD kQdmDllLogCode = 10273;
constexpr DWORD kQdmOther = 10274;
constexpr DWORD kQdmLogging = 10275;
constexpr DWORD kQdmCoverDefTray = 10276;
constexpr DWORD kQdmMPDefTray = 10277;
constexpr DWORD kQdmChapterDefTray1 = 10278;
constexpr DWORD kQdmChapterDefTray2 = 10279;
constexpr DWORD kQdmChapterDefTray3 = 10280;
constexpr DWORD kQdmPrnGammaC = 10281;
constexpr DWORD kQdmPrnGammaM = 10282;
constexpr DWORD kQdmPrnGammaY = 10283;
constexpr DWORD kQdmPrnGammaK = 10284;
constexpr DWORD kQdmTrayChapterSep1 = 10285;
constexpr DWORD kQdmTrayChapterSep2 = 10286;
constexpr DWORD kQdmTrayChapterSep3 = 10287;
constexpr DWORD kQdmReverseCoverDefTray = 10288;
constexpr DWORD kQdmTotalCounter = 10289;
constexpr DWORD kQdmOutputOption3TypeFoldingUnit = 10290;
constexpr DWORD kQdmOutputOption3TypePunch3 = 10291;
constexpr DWORD kQdmOutputOption3TypeFront = 10292;
constexpr DWORD kQdmOutputOption3TypeBack = 10293;
constexpr DWORD kQdmOutputOption3TypeSingle = 10294;
constexpr DWORD kQdmOutputOption3TypeFoldingPunch = 10295;
constexpr DWORD kQdmOutputOption3TypeFoldingFan = 10296;
constexpr DWORD kQdmOutputOption3TypeFoldingFolder = 10297;
constexpr DWORD kQdmOutputOption3TypeSeparator = 10298;
constexpr DWORD kQdmOutputOption3Type9 = 10299;
constexpr DWORD kQdmOutputOption3Type10 = 10300;
constexpr DWORD kQdmOutputOption3Type11 = 10301;
constexpr DWORD kQdmOutputOption3Type12 = 10302;
constexpr DWORD kQdmOutputOption3Type13 = 10303;
constexpr DWORD kQdmOutputOption3Type14 = 10304;
constexpr DWORD kQdmOutputOption3Type15 = 10305;
constexpr DWORD kQdmOutputOption3Type16 = 10306;
constexpr DWORD kQdmOutputOption3Type17 = 10307;
constexpr DWORD kQdmOutputOption3Type18 = 10308;
constexpr DWORD kQdmOutputOption3Type19 = 10309;
constexpr DWORD kQdmOutputOption3Type20 = 10310;
constexpr DWORD kQdmOutputOption3Type21 = 10311;
constexpr DWORD kQdmOutputOption3Type22 = 10312;
constexpr DWORD kQdmOutputOption3Type23 = 10313;
constexpr DWORD kQdmOutputOption3Type24 = 10314;
constexpr DWORD kQdmOutputOption3Type25 = 10315;
constexpr DWORD kQdmOutputOption3Type26 = 10316;
constexpr DWORD kQdmOutputOption3Type27 = 10317;
constexpr DWORD kQdmOutputOption3Type28 = 10318;
constexpr DWORD kQdmOutputOption3Type29 = 10319;
constexpr DWORD kQdmOutputOption3Type30 = 10320;
constexpr DWORD kQdmOutputOption3Type31 = 10321;
constexpr DWORD kQdmOutputOption4Type0 = 10322;
constexpr DWORD kQdmOutputOption4Type1 = 10323;
constexpr DWORD kQdmOutputOption4Type2 = 10324;
constexpr DWORD kQdmOutputOption4Type3 = 10325;
constexpr DWORD kQdmOutputOption4Type4 = 10326;
constexpr DWORD kQdmOutputOption4Type5 = 10327;
constexpr DWORD kQdmOutputOption4Type6 = 10328;
constexpr DWORD kQdmOutputOption4Type7 = 10329;
constexpr DWORD kQdmOutputOption4Type8 = 10330;
constexpr DWORD kQdmOutputOption4Type9 = 10331;
constexpr DWORD kQdmOutputOption4Type10 = 10332;
constexpr DWORD kQdmOutputOption4Type11 = 10333;
constexpr DWORD kQdmOutputOption4Type12 = 10334;
constexpr DWORD kQdmOutputOption4Type13 = 10335;
constexpr DWORD kQdmOutputOption4Type14 = 10336;
constexpr DWORD kQdmOutputOption4Type15 = 10337;
constexpr DWORD kQdmOutputOption4Type16 = 10338;
constexpr DWORD kQdmOutputOption4Type17 = 10339;
constexpr DWORD kQdmOutputOption4Type18 = 10340;
constexpr DWORD kQdmOutputOption4Type19 = 10341;
constexpr DWORD kQdmOutputOption4Type20 = 10342;
constexpr DWORD kQdmOutputOption4Type21 = 10343;
constexpr DWORD kQdmOutputOption4Type22 = 10344;
constexpr DWORD kQdmOutputOption4Type23 = 10345;
constexpr DWORD kQdmOutputOption4Type24 = 10346;
constexpr DWORD kQdmOutputOption4Type25 = 10347;
constexpr DWORD kQdmOutputOption4Type26 = 10348;
constexpr DWORD kQdmOutputOption4Type27 = 10349;
constexpr DWORD kQdmOutputOption4Type28 = 10350;
constexpr DWORD kQdmOutputOption4Type29 = 10351;
constexpr DWORD kQdmOutputOption4Type30 = 10352;
constexpr DWORD kQdmOutputOption4Type31 = 10353;
constexpr DWORD kQdmPrnFuncAuthenticationMode = 10354;
constexpr DWORD kQdmPrnFuncAuthenticationSecureMode = 10355;
constexpr DWORD kQdmPrnFuncTakeOver = 10356;
constexpr DWORD kQdmPrnFunc3 = 10357;
constexpr DWORD kQdmPrnFuncReduceFont = 10358;
constexpr DWORD kQdmPrnFunc5 = 10359;
constexpr DWORD kQdmPrnFunc6 = 10360;
constexpr DWORD kQdmPrnFunc7 = 10361;
constexpr DWORD kQdmPrnFunc8 = 10362;
constexpr DWORD kQdmPrnFunc9 = 10363;
constexpr DWORD kQdmPrnFunc10 = 10364;
constexpr DWORD kQdmPrnFunc11 = 10365;
constexpr DWORD kQdmPrnFunc12 = 10366;
constexpr DWORD kQdmPrnFunc13 = 10367;
constexpr DWORD kQdmPrnFunc14 = 10368;
constexpr DWORD kQdmPrnFunc15 = 10369;
constexpr DWORD kQdmPrnFunc16 = 10370;
constexpr DWORD kQdmPrnFunc17 = 10371;
constexpr DWORD kQdmPrnFunc18 = 10372;
constexpr DWORD kQdmPrnFunc19 = 10373;
constexpr DWORD kQdmPrnFunc20 = 10374;
constexpr DWORD kQdmPrnFunc21 = 10375;
constexpr DWORD kQdmPrnFunc22 = 10376;
constexpr DWORD kQdmPrnFunc23 = 10377;
constexpr DWORD kQdmPrnFunc24 = 10378;
constexpr DWORD kQdmPrnFunc25 = 10379;
constexpr DWORD kQdmPrnFunc26 = 10380;
constexpr DWORD kQdmPrnFunc27 = 10381;
constexpr DWORD kQdmPrnFunc28 = 10382;
constexpr DWORD kQdmPrnFunc29 = 10383;
constexpr DWORD kQdmPrnFunc30 = 10384;
constexpr DWORD kQdmPrnFunc31 = 10385;
constexpr DWORD kQdmLockInfoLockInfo = 10386;
constexpr DWORD kQdmLockInfo1 = 10387;
constexpr DWORD kQdmLockInfo2 = 10388;
constexpr DWORD kQdmLockInfo3 = 10389;
constexpr DWORD kQdmLockInfo4 = 10390;
constexpr DWORD kQdmLockInfo5 = 10391;
constexpr DWORD kQdmLockInfo6 = 10392;
constexpr DWORD kQdmLockInfo7 = 10393;
constexpr DWORD kQdmLockInfo8 = 10394;
constexpr DWORD kQdmLockInfo9 = 10395;
constexpr DWORD kQdmLockInfo10 = 10396;
constexpr DWORD kQdmLockInfo11 = 10397;
constexpr DWORD kQdmLockInfo12 = 10398;
constexpr DWORD kQdmLockInfo13 = 10399;
constexpr DWORD kQdmLockInfo14 = 10400;
constexpr DWORD kQdmLockInfo15 = 10401;
constexpr DWORD kQdmLockInfo16 = 10402;
constexpr DWORD kQdmLockInfo17 = 10403;
constexpr DWORD kQdmLockInfo18 = 10404;
constexpr DWORD kQdmLockInfo19 = 10405;
constexpr DWORD kQdmLockInfo20 = 10406;
constexpr DWORD kQdmLockInfo21 = 10407;
constexpr DWORD kQdmLockInfo22 = 10408;
constexpr DWORD kQdmLockInfo23 = 10409;
constexpr DWORD kQdmLockInfo24 = 10410;
constexpr DWORD kQdmLockInfo25 = 10411;
constexpr DWORD kQdmLockInfo26 = 10412;
constexpr DWORD kQdmLockInfo27 = 10413;
constexpr DWORD kQdmLockInfo28 = 10414;
constexpr DWORD kQdmLockInfo29 = 10415;
constexpr DWORD kQdmLockInfo30 = 10416;
constexpr DWORD kQdmLockInfoLockSmallPaperTray = 10417;
constexpr DWORD kQdmLock000InfoBitDefault = 10418;
constexpr DWORD kQdmLock000InfoBitTray = 10419;
constexpr DWORD kQdmLock000InfoBitMedia = 10420;
constexpr DWORD kQdmLock000InfoBitNupKind = 10421;
constexpr DWORD kQdmLock000InfoBitNupKindAll = 10422;
constexpr DWORD kQdmLock000InfoBitDuplex = 10423;
constexpr DWORD kQdmLock000InfoBitPrintType = 10424;
constexpr DWORD kQdmLock000InfoBitResolution = 10425;
constexpr DWORD kQdmLock001InfoBitColor = 10426;
constexpr DWORD kQdmLock001InfoBit1 = 10427;
constexpr DWORD kQdmLock001InfoBit2 = 10428;
constexpr DWORD kQdmLock001InfoBit3 = 10429;
constexpr DWORD kQdmLock001InfoBit4 = 10430;
constexpr DWORD kQdmLock001InfoBit5 = 10431;
constexpr DWORD kQdmLock001InfoBit6 = 10432;
constexpr DWORD kQdmLock001InfoBit7 = 10433;
constexpr DWORD kQdmLockDstResolutionBoth = 10434;

// Every constant above, in id order, for the compile-time check against the catalogue.
namespace korv_setting_ids {
inline constexpr DWORD kNamed[] = {
    kDmDeviceName, kDmSpecVersion, kDmDriverVersion, kDmSize, kDmDriverExtra, kDmFields, kDmOrientation,
    kDmPaperSize, kDmPaperLength, kDmPaperWidth, kDmScale, kDmCopies, kDmDefaultSource, kDmPrintQuality,
    kDmColor, kDmDuplex, kDmYResolution, kDmTTOption, kDmCollate, kDmFormName, kDmLogPixels, kDmBitsPerPel,
    kDmPelsWidth, kDmPelsHeight, kDmDisplayFlags, kDmDisplayFrequency, kDmICMMethod, kDmICMIntent,
    kDmMediaType, kDmDitherType, kDmICCManufacturer, kDmICCModel, kDmPanningWidth, kDmPanningHeight,
    kQdmMachineID, kQdmUIModeChange, kQdmPresetNo, kQdmDstResolutionW, kQdmDstResolutionH,
    kQdmSrcPaperLengthDot, kQdmSrcPaperWidthDot, kQdmSrcPaperPrnLengthDot, kQdmSrcPaperPrnWidthDot,
    kQdmSrcXOffset, kQdmSrcYOffset, kQdmOutPaperSize, kQdmDstPaperLengthDot, kQdmDstPaperWidthDot,
    kQdmDstPaperPrnLengthDot, kQdmDstPaperPrnWidthDot, kQdmDstXOffset, kQdmDstYOffset, kQdmOutputTrayID,
    kQdmMediaType, kQdmFuncSelectScale, kQdmFuncSelectNup, kQdmFuncSelectPoster, kQdmFuncSelectDuplex,
    kQdmFuncSelectBooklet, kQdmFuncSelectWaterMark, kQdmFuncSelectSort, kQdmFuncSelectPunch,
    kQdmFuncSelectStaple, kQdmFuncSelectMark, kQdmFuncSelectCover, kQdmFuncSelectBack, kQdmFuncSelectMargin,
    kQdmFuncSelectTonerSave, kQdmFuncSelectChapter, kQdmFuncSelectReverseCover, kQdmFuncSelectPrinterStamp,
    kQdmFuncSelectPanelPriority, kQdmFuncSelectMasterMakeandPrint, kQdmFuncSelectSort_2,
    kQdmFuncSelectClassify, kQdmFuncSelectSkipFeed, kQdmFuncSelectMasterCut, kQdmFuncSelectFold,
    kQdmFuncSelectCopyProtect, kQdmFuncSelectMarginOverlap, kQdmFuncSelectCrops, kQdmFuncSelectCropsFirst,
    kQdmFuncSelectPrintPauseMode, kQdmFuncSelectCardAuthentication, kQdmFuncSelectFreeShortOver,
    kQdmFuncSelectReserve1, kQdmScaleType, kQdmScaleCentering, kQdmScaleH, kQdmScaleV, kQdmNUPPOSTKind,
    kQdmNUPType, kQdmNUPLine, kQdmDuplexType, kQdmShiftDir, kQdmShiftMarginX, kQdmShiftMarginY, kQdmMarginOdd,
    kQdmMarginEven, kQdmHFFuncSelectDate, kQdmHFFuncSelectPage, kQdmHFFuncSelectString, kQdmHFFuncSelectOrder,
    kQdmHFFuncSelect4, kQdmHFFuncSelect5, kQdmHFFuncSelect6, kQdmHFFuncSelect7, kQdmHFDatePosi,
    kQdmHFDateForm, kQdmHFPagePosi, kQdmHFPageForm, kQdmHFStrPosi, kQdmHFStrForm, kQdmHFString,
    kQdmHFFontName, kQdmHFFontPoint, kQdmWmKind, kQdmWmID, kQdmSortType, kQdmPunchType, kQdmStapleType,
    kQdmMarkPaperType, kQdmMPInputTray, kQdmCoverType, kQdmCoverInputTray, kQdmBackCoverType,
    kQdmBackCoverInputTray, kQdmAdjustMode, kQdmAdjustObject, kQdmColorMatching, kQdmICMType, kQdmICMIntent,
    kQdmColorMatchingMode, kQdmColorMode, kQdmCharBlack, kQdmAutoCorrectPhoto, kQdmDitherType, kQdmBrightness,
    kQdmContrast, kQdmSaturation, kQdmColorBalanceR, kQdmColorBalanceG, kQdmColorBalanceB,
    kQdmPlaneUseCMYKCyan, kQdmPlaneUseCMYKMagenta, kQdmPlaneUseCMYKYellow, kQdmPlaneUseCMYKBlack,
    kQdmPlaneUseCMYK4, kQdmPlaneUseCMYK5, kQdmPlaneUseCMYK6, kQdmPlaneUseCMYK7, kQdmDstResolutionBoth,
    kQdmQualityFunc168Line, kQdmQualityFuncEcoColor, kQdmQualityFuncDitherED, kQdmQualityFunc3,
    kQdmQualityFunc4, kQdmQualityFunc5, kQdmQualityFuncPlainsys, kQdmQualityFuncTextQuality,
    kQdmQualityFuncJaggy, kQdmQualityFuncCMOST, kQdmQualityFuncColorRevision, kQdmQualityFuncEnhanceBOLD,
    kQdmQualityFuncDstResolutionBoth, kQdmQualityFuncTextBitmapSupport, kQdmQualityFuncTextBitmap,
    kQdmQualityFuncReducedToneLevel, kQdmLanguageID, kQdmDspLanguageID, kQdmDspUnit, kQdmLocaleID,
    kQdmExtPrintArea, kQdmImagePrint, kQdmColorProcess, kQdmUseUserMacro, kQdmPrintMacro, kQdmBalanceMacro,
    kQdmUserPrintMacro, kQdmTTFont, kQdmResBorder, kQdmSmoothing, kQdmExtOutputDirection,
    kQdmExtOutputOrderly, kQdmExtOutputPaperFace, kQdmExtOutputForceOut, kQdmExtOutputWhitePaper,
    kQdmExtOutputReversal, kQdmExtOutputMirror, kQdmExtOutputAutoTrayChange, kQdmExtOutputJamRecovery,
    kQdmExtOutputAplSort, kQdmExtOutputEMFSpool, kQdmExtOutputPaperRotation, kQdmExtOutputShiftPrint,
    kQdmExtOutputprinterSide, kQdmExtOutputIndexRotation, kQdmExtOutputFaceDown, kQdmCosmeticLine,
    kQdmTonerSave, kQdmEmulation, kQdmUserID, kQdmUserCode, kQdmOwnerName, kQdmMergeFileName,
    kQdmDocumentName, kQdmJOBPassword, kQdmStoredPassword, kQdmPrnMethod, kQdmTime, kQdmActionSecurity,
    kQdmActionProof, kQdmActionStored, kQdmActionStoredPrn, kQdmActionMarge, kQdmActionRemote,
    kQdmActionOverlay, kQdmActionPause, kQdmActionSave, kQdmActionPrintAndSave, kQdmAction10, kQdmAction11,
    kQdmAction12, kQdmAction13, kQdmAction14, kQdmAction15, kQdmLoadShare, kQdmRemotePrint, kQdmAddressType,
    kQdmAddrListSelectNo, kQdmTelNo, kQdmTelLine, kQdmKORVVer, kQdmMachineTypeColor, kQdmMachineTypeFeed,
    kQdmMachineType2, kQdmMachineType3, kQdmMachineType4, kQdmMachineType5, kQdmMachineType6,
    kQdmMachineType7, kQdmDriverType, kQdmAPIUseFlag, kQdmInOptionSupportDuplex, kQdmInOptionSupport1,
    kQdmInOptionSupport2Step, kQdmInOptionSupport3Step, kQdmInOptionSupportLCT1, kQdmInOptionSupportLCT2,
    kQdmInOptionSupportBank, kQdmInOptionSupportManual, kQdmInOptionSupportMulti, kQdmInOptionSupport1Step,
    kQdmInOptionSupportOption1, kQdmInOptionSupportOption2, kQdmInOptionSupportOption3, kQdmInOptionSupport13,
    kQdmInOptionSupport14, kQdmInOptionSupport15, kQdmInOptionSupportExSize1, kQdmInOptionSupportExSize2,
    kQdmInOptionSupportExSize3, kQdmInOptionSupportExSize4, kQdmInOptionSupportRoll, kQdmInOptionSupportCut,
    kQdmInOptionSupportSingle, kQdmInOptionSupport23, kQdmInOptionSupport24, kQdmInOptionSupport25,
    kQdmInOptionSupport26, kQdmInOptionSupport27, kQdmInOptionSupport28, kQdmInOptionSupport29,
    kQdmInOptionSupport30, kQdmInOptionSupport31, kQdmOutOptionSupportSimple, kQdmOutOptionSupportOutside,
    kQdmOutOptionSupportMailbox1, kQdmOutOptionSupportFin1000, kQdmOutOptionSupportFin3000,
    kQdmOutOptionSupport10Bin, kQdmOutOptionSupport15Bin, kQdmOutOptionSupport20Bin,
    kQdmOutOptionSupport30Bin, kQdmOutOptionSupport30BinR, kQdmOutOptionSupportUpperBin,
    kQdmOutOptionSupportMailbox2, kQdmOutOptionSupportFin2000, kQdmOutOptionSupportFinBF,
    kQdmOutOptionSupport14, kQdmOutOptionSupport15, kQdmOutOptionSupportRemote, kQdmOutOptionSupportCFUnit,
    kQdmOutOptionSupportCFTray, kQdmOutOptionSupportShiftTray, kQdmOutOptionSupportTelLine4,
    kQdmOutOptionSupportTelLine31, kQdmOutOptionSupportTelLine32, kQdmOutOptionSupportTelLine33,
    kQdmOutOptionSupportHDD, kQdmOutOptionSupportStaple, kQdmOutOptionSupportPunch,
    kQdmOutOptionSupportPunch2, kQdmOutOptionSupportFin2000NA, kQdmOutOptionSupportFin2000EU,
    kQdmOutOptionSupportFin2000NE, kQdmOutOptionSupportFin2000NoPunch, kQdmOutOption2SupportFin3000NA2,
    kQdmOutOption2SupportFin3000EU2, kQdmOutOption2SupportFin3000NA3, kQdmOutOption2SupportFin3000NoPunch,
    kQdmOutOption2SupportFinMF, kQdmOutOption2SupportFin50, kQdmOutOption2SupportFin100,
    kQdmOutOption2SupportCvrFeeder, kQdmOutOption2SupportFIN1NA, kQdmOutOption2SupportFIN1EU,
    kQdmOutOption2SupportFIN1NE, kQdmOutOption2SupportFIN1NoPunch, kQdmOutOption2SupportFIN2NA,
    kQdmOutOption2SupportFIN2EU, kQdmOutOption2SupportFIN2NE, kQdmOutOption2SupportFIN2NoPunch,
    kQdmOutOption2SupportFIN3NA, kQdmOutOption2SupportFIN3EU, kQdmOutOption2SupportFIN3NE,
    kQdmOutOption2SupportFIN3NoPunch, kQdmOutOption2SupportFIN4NA2, kQdmOutOption2SupportFIN4EU,
    kQdmOutOption2SupportFIN4NE, kQdmOutOption2SupportFIN4NoPunch, kQdmOutOption2SupportFin1Dom,
    kQdmOutOption2SupportFin2Dom, kQdmOutOption2SupportFin3Dom, kQdmOutOption2SupportFin4Dom,
    kQdmOutOption2SupportRedTonerUnit, kQdmOutOption2Support40Bin, kQdmOutOption2Support2Step,
    kQdmOutOption2SupportLCOT, kQdmPaperFreeSizeWidth, kQdmPaperFreeSizeLength, kQdmPaperFreeSizeTray,
    kQdmPaperFreeSizeOrient, kQdmPrintFreeSizeWidth, kQdmPrintFreeSizeLength, kQdmPrintFreeSizeTray,
    kQdmPrintFreeSizeOrient, kQdmFrontFunc, kQdmHiddenFunc0, kQdmHiddenFunc1, kQdmHiddenFunc2,
    kQdmHiddenFunc3, kQdmHiddenFunc4, kQdmHiddenFunc5, kQdmHiddenFunc6, kQdmHiddenFunc7, kQdmHiddenFunc8,
    kQdmHiddenFunc9, kQdmHiddenFunc10, kQdmHiddenFunc11, kQdmHiddenFunc12, kQdmHiddenFunc13, kQdmHiddenFunc14,
    kQdmHiddenFunc15, kQdmHiddenFunc16, kQdmHiddenFunc17, kQdmHiddenFunc18, kQdmHiddenFunc19,
    kQdmHiddenFunc20, kQdmHiddenFunc21, kQdmHiddenFunc22, kQdmHiddenFunc23, kQdmHiddenFunc24,
    kQdmHiddenFunc25, kQdmHiddenFunc26, kQdmHiddenFunc27, kQdmHiddenFunc28, kQdmHiddenFunc29,
    kQdmHiddenFunc30, kQdmHiddenFunc31, kQdmExtOutput2Optimum, kQdmExtOutput2PaperError, kQdmExtOutput2A4Fit,
    kQdmExtOutput23, kQdmExtOutput2DryTimer, kQdmExtOutput2OrientationManualTray,
    kQdmExtOutput2ReverseCoverOutside, kQdmExtOutput2SeparationSheet, kQdmExtOutput2WhitePaperSuppress,
    kQdmExtOutput29, kQdmExtOutput2PrePrinted, kQdmExtOutput2DuplexDryTimer, kQdmExtOutput2PaperFace,
    kQdmExtOutput2NearStandard, kQdmExtOutput214, kQdmExtOutput215, kQdmDryTimer, kQdmPassMode, kQdmGammaC,
    kQdmGammaM, kQdmGammaY, kQdmGammaK, kQdmOrientationManualTray, kQdmCoverMediaType, kQdmBackCoverMediaType,
    kQdmMPInputMediaType, kQdmChapterMediaType, kQdmReverseCoverInputTray, kQdmReverseCoverMediaType,
    kQdmReverseCoverType, kQdmSeparationSheetCycle, kQdmOutOption3SupportFoldingUnit,
    kQdmOutOption3SupportPunch3, kQdmOutOption3SupportFront, kQdmOutOption3SupportBack,
    kQdmOutOption3SupportSingle, kQdmOutOption3SupportFoldingPunch, kQdmOutOption3SupportFoldingFan,
    kQdmOutOption3SupportFoldingFolder, kQdmOutOption3SupportSeparator, kQdmOutOption3Support9,
    kQdmOutOption3Support10, kQdmOutOption3Support11, kQdmOutOption3Support12, kQdmOutOption3Support13,
    kQdmOutOption3Support14, kQdmOutOption3Support15, kQdmOutOption3Support16, kQdmOutOption3Support17,
    kQdmOutOption3Support18, kQdmOutOption3Support19, kQdmOutOption3Support20, kQdmOutOption3Support21,
    kQdmOutOption3Support22, kQdmOutOption3Support23, kQdmOutOption3Support24, kQdmOutOption3Support25,
    kQdmOutOption3Support26, kQdmOutOption3Support27, kQdmOutOption3Support28, kQdmOutOption3Support29,
    kQdmOutOption3Support30, kQdmOutOption3Support31, kQdmHiddenDstResolutionBoth, kQdmSkipCount,
    kQdmPrintSpeed, kQdmHidden2Func0, kQdmHidden2Func1, kQdmHidden2Func2, kQdmHidden2Func3, kQdmHidden2Func4,
    kQdmHidden2Func5, kQdmHidden2Func6, kQdmHidden2Func7, kQdmHidden2Func8, kQdmHidden2Func9,
    kQdmHidden2Func10, kQdmHidden2Func11, kQdmHidden2Func12, kQdmHidden2Func13, kQdmHidden2Func14,
    kQdmHidden2Func15, kQdmHidden2Func16, kQdmHidden2Func17, kQdmHidden2Func18, kQdmHidden2Func19,
    kQdmHidden2Func20, kQdmHidden2Func21, kQdmHidden2Func22, kQdmHidden2Func23, kQdmHidden2Func24,
    kQdmHidden2Func25, kQdmHidden2Func26, kQdmHidden2Func27, kQdmHidden2Func28, kQdmHidden2Func29,
    kQdmHidden2Func30, kQdmHidden2Func31, kQdmOutOption4Support0, kQdmOutOption4Support1,
    kQdmOutOption4Support2, kQdmOutOption4Support3, kQdmOutOption4Support4, kQdmOutOption4Support5,
    kQdmOutOption4Support6, kQdmOutOption4Support7, kQdmOutOption4Support8, kQdmOutOption4Support9,
    kQdmOutOption4Support10, kQdmOutOption4Support11, kQdmOutOption4Support12, kQdmOutOption4Support13,
    kQdmOutOption4Support14, kQdmOutOption4Support15, kQdmOutOption4Support16, kQdmOutOption4Support17,
    kQdmOutOption4Support18, kQdmOutOption4Support19, kQdmOutOption4Support20, kQdmOutOption4Support21,
    kQdmOutOption4Support22, kQdmOutOption4Support23, kQdmOutOption4Support24, kQdmOutOption4Support25,
    kQdmOutOption4Support26, kQdmOutOption4Support27, kQdmOutOption4Support28, kQdmOutOption4Support29,
    kQdmOutOption4Support30, kQdmOutOption4Support31, kQdmFoldType, kQdmCopyProtectColor,
    kQdmCopyProtectDensity, kQdmCopyProtectFuncSelectSwitchPattern, kQdmCopyProtectFuncSelectCopyGuard,
    kQdmCopyProtectFuncSelectMaskPattern, kQdmCopyProtectFuncSelectOutline,
    kQdmCopyProtectFuncSelectWhiteBackground, kQdmCopyProtectFuncSelectRepeat,
    kQdmCopyProtectFuncSelectReverse, kQdmCopyProtectFuncSelect7, kQdmCopyProtectTileMask,
    kQdmCopyProtectPosi, kQdmCopyProtectChar, kQdmCopyProtectFontName, kQdmCopyProtectFontStyle,
    kQdmCopyProtectFontPoint, kQdmCopyProtectAngle, kQdmCopyProtectLinePitch, kQdmFunc2SelectJobComplete,
    kQdmFunc2SelectJobErr, kQdmFunc2SelectResetPrinterPanel, kQdmFunc2Select3, kQdmFunc2Select4,
    kQdmFunc2Select5, kQdmFunc2Select6, kQdmFunc2SelectEdgeCorner, kQdmFunc2Select8,
    kQdmFunc2SelectPageSeparation, kQdmFunc2SelectTintBlockUI, kQdmFunc2SelectUICtrlCopyGuard,
    kQdmFunc2SelectUICtrlWaterMark, kQdmFunc2SelectFolding, kQdmFunc2SelectFoldingPunch,
    kQdmFunc2SelectFoldingCorner, kQdmFunc2Select16, kQdmFunc2Select17, kQdmFunc2Select18, kQdmFunc2Select19,
    kQdmFunc2Select20, kQdmFunc2Select21, kQdmFunc2Select22, kQdmFunc2Select23, kQdmFunc2Select24,
    kQdmFunc2Select25, kQdmFunc2Select26, kQdmFunc2Select27, kQdmFunc2Select28, kQdmFunc2Select29,
    kQdmFunc2Select30, kQdmFunc2SelectPreviewFlag, kQdmSupportFunc2SelectJobComplete,
    kQdmSupportFunc2SelectJobErr, kQdmSupportFunc2Select2, kQdmSupportFunc2Select3, kQdmSupportFunc2Select4,
    kQdmSupportFunc2Select5, kQdmSupportFunc2Select6, kQdmSupportFunc2Select7, kQdmSupportFunc2Select8,
    kQdmSupportFunc2Select9, kQdmSupportFunc2Select10, kQdmSupportFunc2Select11, kQdmSupportFunc2Select12,
    kQdmSupportFunc2Select13, kQdmSupportFunc2Select14, kQdmSupportFunc2Select15, kQdmSupportFunc2Select16,
    kQdmSupportFunc2Select17, kQdmSupportFunc2Select18, kQdmSupportFunc2Select19, kQdmSupportFunc2Select20,
    kQdmSupportFunc2Select21, kQdmSupportFunc2Select22, kQdmSupportFunc2Select23, kQdmSupportFunc2Select24,
    kQdmSupportFunc2Select25, kQdmSupportFunc2Select26, kQdmSupportFunc2Select27, kQdmSupportFunc2Select28,
    kQdmSupportFunc2Select29, kQdmSupportFunc2Select30, kQdmSupportFunc2Select31, kQdmPaperINCHLength,
    kQdmPaperINCHWidth, kQdmDstPaperLengthMM, kQdmDstPaperWidthMM, kQdmTrackID, kQdmDuplexDryTimer,
    kQdmDitherEDType, kQdmPreviewPrint, kQdmRotationMode, kQdmTonerSaveDensityType, kQdmTonerSaveDensityText,
    kQdmTonerSaveDensityLine, kQdmTonerSaveDensityImage, kQdmSharedPrnData, kQdmPausePrintFileName,
    kQdmSavePrintFileName, kQdmSavePrintPassword, kQdmPaperFitType, kQdmSpoolType, kQdmAuthUserNameCharSet,
    kQdmAuthPasswordCharSet, kQdmHidden3Func0, kQdmHidden3Func1, kQdmHidden3Func2, kQdmHidden3Func3,
    kQdmHidden3Func4, kQdmHidden3Func5, kQdmHidden3Func6, kQdmHidden3Func7, kQdmHidden3Func8,
    kQdmHidden3Func9, kQdmHidden3Func10, kQdmHidden3Func11, kQdmHidden3Func12, kQdmHidden3Func13,
    kQdmHidden3Func14, kQdmHidden3Func15, kQdmHidden3Func16, kQdmHidden3Func17, kQdmHidden3Func18,
    kQdmHidden3Func19, kQdmHidden3Func20, kQdmHidden3Func21, kQdmHidden3Func22, kQdmHidden3Func23,
    kQdmHidden3Func24, kQdmHidden3Func25, kQdmHidden3Func26, kQdmHidden3Func27, kQdmHidden3Func28,
    kQdmHidden3Func29, kQdmHidden3Func30, kQdmHidden3Func31, kQdmHidden4Func0, kQdmHidden4Func1,
    kQdmHidden4Func2, kQdmHidden4Func3, kQdmHidden4Func4, kQdmHidden4Func5, kQdmHidden4Func6,
    kQdmHidden4Func7, kQdmHidden4Func8, kQdmHidden4Func9, kQdmHidden4Func10, kQdmHidden4Func11,
    kQdmHidden4Func12, kQdmHidden4Func13, kQdmHidden4Func14, kQdmHidden4Func15, kQdmHidden4Func16,
    kQdmHidden4Func17, kQdmHidden4Func18, kQdmHidden4Func19, kQdmHidden4Func20, kQdmHidden4Func21,
    kQdmHidden4Func22, kQdmHidden4Func23, kQdmHidden4Func24, kQdmHidden4Func25, kQdmHidden4Func26,
    kQdmHidden4Func27, kQdmHidden4Func28, kQdmHidden4Func29, kQdmHidden4Func30, kQdmHidden4Func31,
    kQdmNupLayout, kQdmBookLayout, kQdmDiskSpace, kQdmPrintAndSavePassword, kQdmPrintAndSaveFileName,
    kQdmDriverID, kQdmIntPrint, kQdmCharSet, kQdmGroupMediaType, kQdmPrintMode, kQdmLockPrnMethod,
    kQdmCornerPosi, kQdmCreepMarginInside, kQdmCreepMarginOutside, kQdmFoldingType, kQdmFoldingLongFanType,
    kQdmFoldingCustomType, kQdmFoldingProgramType, kQdmIniFileName, kQdmiCDCVerStr, kQdmiQPJLVerStr,
    kQdmYcomMark, kQdmYcomVersion, kQdmYcomMember, kQdmYcomCaps, kWdmFreeSizeName, kWdmFreeSizeWidth,
    kWdmFreeSizeLength, kWdmFreeSizeTray, kWdmFreeSizeOrient, kWdmSrcFreeSizeName, kWdmSrcFreeSizeWidth,
    kWdmSrcFreeSizeLength, kWdmSrcFreeSizeTray, kWdmSrcFreeSizeOrient, kWdmPresetName, kWdmPresetComment,
    kWdmUserSetName, kWdmUserSetType, kWdmWmChar, kWdmWmImage, kWdmWmCharName, kWdmWmImageName, kWdmWmFont,
    kWdmWmNum, kWdmWmOpaque, kWdmWmUnit, kWdmWmDensity, kWdmWmEffect, kWdmWmPosi, kWdmWmPosiTile, kWdmWmPage,
    kWdmWmStartPage, kWdmWmEndPage, kWdmWmAngle, kWdmWmFontName, kWdmWmFontPoint, kWdmWmColor, kWdmWmColorR,
    kWdmWmColorG, kWdmWmColorB, kWdmWmFontStyle, kWdmWmFontScale, kWdmOvlPath, kWdmNUPType, kWdmDuplexType,
    kWdmPunchType, kWdmStapleType, kWdmICMIntentText, kWdmICMIntentLine, kWdmICMIntentImage,
    kWdmColorMatchingText, kWdmColorMatchingLine, kWdmColorMatchingImage, kWdmColorModeText,
    kWdmColorModeLine, kWdmColorModeImage, kWdmDitherTypeText, kWdmDitherTypeLine, kWdmDitherTypeImage,
    kWdmBrightnessText, kWdmBrightnessLine, kWdmBrightnessImage, kWdmContrastText, kWdmContrastLine,
    kWdmContrastImage, kWdmSaturationText, kWdmSaturationLine, kWdmSaturationImage, kWdmColorBalanceRText,
    kWdmColorBalanceRLine, kWdmColorBalanceRImage, kWdmColorBalanceGText, kWdmColorBalanceGLine,
    kWdmColorBalanceGImage, kWdmColorBalanceBText, kWdmColorBalanceBLine, kWdmColorBalanceBImage, kWdmHFFont,
    kWdmUIStart, kWdmDllLogCode, kWdmColorProfilePath, kWdmLogFileName, kWdmDriverFileName, kWdmChapterMax,
    kWdmChapterTrayMax, kWdmChapterNum, kWdmChapterUseTray1, kWdmChapterUseTray2, kWdmChapterUseTray3,
    kWdmChapterTrayNum, kWdmChapterPage, kWdmChapterKind, kWdmChapterTray, kWdmChapterPrint,
    kWdmChapterUseTray4, kWdmChapterUseTray5, kWdmChapterUseTray6, kWdmChapterUseTray7, kWdmChapterUseTray8,
    kWdmCtrlWorkPrompt, kWdmCtrlWork1, kWdmCtrlWork2, kWdmCtrlWork3, kWdmCtrlWork4, kWdmCtrlWork5,
    kWdmCtrlWork6, kWdmCtrlWork7, kWdmBuiltInFunc, kWdmInputFreeSizeType, kWdmConvertVersion,
    kWdmPrintPostTrayNo, kWdmWmLinePitch, kWdmWmTextPattern, kWdmWmTilePattern, kWdmWmTileColor,
    kWdmWmTileColorR, kWdmWmTileColorG, kWdmWmTileColorB, kWdmWmTileDensity, kWdmWmTileMask, kWdmWmTileRotate,
    kWdmWmSecretPattern, kWdmQualityFuncText0, kWdmQualityFuncText1, kWdmQualityFuncText2,
    kWdmQualityFuncText3, kWdmQualityFuncText4, kWdmQualityFuncText5, kWdmQualityFuncText6,
    kWdmQualityFuncText7, kWdmQualityFuncText8, kWdmQualityFuncText9, kWdmQualityFuncTextColorRevision,
    kWdmQualityFuncText11, kWdmQualityFuncText12, kWdmQualityFuncText13, kWdmQualityFuncText14,
    kWdmQualityFuncText15, kWdmQualityFuncLine0, kWdmQualityFuncLine1, kWdmQualityFuncLine2,
    kWdmQualityFuncLine3, kWdmQualityFuncLine4, kWdmQualityFuncLine5, kWdmQualityFuncLine6,
    kWdmQualityFuncLine7, kWdmQualityFuncLine8, kWdmQualityFuncLine9, kWdmQualityFuncLineColorRevision,
    kWdmQualityFuncLine11, kWdmQualityFuncLine12, kWdmQualityFuncLine13, kWdmQualityFuncLine14,
    kWdmQualityFuncLine15, kWdmQualityFuncImage0, kWdmQualityFuncImage1, kWdmQualityFuncImage2,
    kWdmQualityFuncImage3, kWdmQualityFuncImage4, kWdmQualityFuncImage5, kWdmQualityFuncImage6,
    kWdmQualityFuncImage7, kWdmQualityFuncImage8, kWdmQualityFuncImage9, kWdmQualityFuncImageColorRevision,
    kWdmQualityFuncImage11, kWdmQualityFuncImage12, kWdmQualityFuncImage13, kWdmQualityFuncImage14,
    kWdmQualityFuncImage15, kWdmWMPrinterStamp2PlanePrint, kWdmWMPrinterStamp1, kWdmWMPrinterStamp2,
    kWdmWMPrinterStamp3, kWdmWMPrinterStamp4, kWdmWMPrinterStamp5, kWdmWMPrinterStamp6, kWdmWMPrinterStamp7,
    kWdmWMPrinterStamp8, kWdmWMPrinterStamp9, kWdmWMPrinterStamp10, kWdmWMPrinterStamp11,
    kWdmWMPrinterStamp12, kWdmWMPrinterStamp13, kWdmWMPrinterStamp14, kWdmWMPrinterStamp15, kWdmFoldType,
    kWdmWMFuncSelectOrder, kWdmWMFuncSelect1, kWdmWMFuncSelect2, kWdmWMFuncSelect3, kWdmWMFuncSelect4,
    kWdmWMFuncSelect5, kWdmWMFuncSelect6, kWdmWMFuncSelect7, kWdmSpoolDirectoryAll, kWdmCopyProtectColorR,
    kWdmCopyProtectColorG, kWdmCopyProtectColorB, kWdmCopyProtectTileMask, kWdmCopyProtectFont,
    kWdmAuthenticationUserName, kWdmAuthenticationPassword, kWdmAuthenticationNetworkKey,
    kWdmChkAuthenticationPassword, kWdmChkAuthenticationNetworkKey, kWdmDspUnit, kWdmFreeSize1Width,
    kWdmFreeSize1Length, kWdmFreeSize1Tray, kWdmFreeSize1Orient, kWdmFreeSize2Width, kWdmFreeSize2Length,
    kWdmFreeSize2Tray, kWdmFreeSize2Orient, kWdmFreeSize3Width, kWdmFreeSize3Length, kWdmFreeSize3Tray,
    kWdmFreeSize3Orient, kWdmFreeSize4Width, kWdmFreeSize4Length, kWdmFreeSize4Tray, kWdmFreeSize4Orient,
    kWdmFreeSize5Width, kWdmFreeSize5Length, kWdmFreeSize5Tray, kWdmFreeSize5Orient, kWdmFreeSize6Width,
    kWdmFreeSize6Length, kWdmFreeSize6Tray, kWdmFreeSize6Orient, kWdmFreeSize7Width, kWdmFreeSize7Length,
    kWdmFreeSize7Tray, kWdmFreeSize7Orient, kWdmFreeSize8Width, kWdmFreeSize8Length, kWdmFreeSize8Tray,
    kWdmFreeSize8Orient, kWdmFreeSize9Width, kWdmFreeSize9Length, kWdmFreeSize9Tray, kWdmFreeSize9Orient,
    kWdmFreeSize10Width, kWdmFreeSize10Length, kWdmFreeSize10Tray, kWdmFreeSize10Orient,
    kWdmTonerSaveDensityType, kWdmImageFormJob, kWdmImageFormNumber, kWdmImageFormName, kWdmImageFormOrient,
    kWdmPaperFreeSizeOrient2, kWdmPaperFreeSizeOrient3, kWdmPrintFreeSizeOrient2, kWdmPrintFreeSizeOrient3,
    kWdmFreeSizeOrient2, kWdmFreeSizeOrient3, kWdmSpecial1, kWdmSpecial2, kWdmSpecial3, kWdmSpecial4,
    kWdmSpecial5, kWdmSpecial6, kWdmSpecial7, kWdmSpecial8, kWdmSpecial9, kWdmSpecial10, kWdmSpecial11,
    kWdmSpecial12, kWdmSpecial13, kWdmSpecial14, kWdmSpecial15, kWdmSpecial16, kWdmSpecial1Func0,
    kWdmSpecial1Func1, kWdmSpecial1Func2, kWdmSpecial1Func3, kWdmSpecial1Func4, kWdmSpecial1Func5,
    kWdmSpecial1Func6, kWdmSpecial1Func7, kWdmSpecial2Func0, kWdmSpecial2Func1, kWdmSpecial2Func2,
    kWdmSpecial2Func3, kWdmSpecial2Func4, kWdmSpecial2Func5, kWdmSpecial2Func6, kWdmSpecial2Func7,
    kWdmLock000Info, kWdmLock001Info, kWdmLock002Info, kWdmLock003Info, kWdmLock004Info, kWdmLock005Info,
    kWdmLock006Info, kWdmLock007Info, kWdmLock008Info, kWdmLock009Info, kWdmLock010Info, kWdmLock011Info,
    kWdmLock012Info, kWdmLock013Info, kWdmLock014Info, kWdmLock015Info, kWdmModelType,
    kWdmWorkFuncValidDefaultStamp, kWdmWorkFunc1, kWdmWorkFunc2, kWdmWorkFunc3, kWdmWorkFunc4, kWdmWorkFunc5,
    kWdmWorkFunc6, kWdmWorkFunc7, kWdmWorkFunc8, kWdmWorkFunc9, kWdmWorkFunc10, kWdmWorkFunc11,
    kWdmWorkFunc12, kWdmWorkFunc13, kWdmWorkFunc14, kWdmWorkFunc15, kWdmWorkFunc16, kWdmWorkFunc17,
    kWdmWorkFunc18, kWdmWorkFunc19, kWdmWorkFunc20, kWdmWorkFunc21, kWdmWorkFunc22, kWdmWorkFunc23,
    kWdmWorkFunc24, kWdmWorkFunc25, kWdmWorkFunc26, kWdmWorkFunc27, kWdmWorkFunc28, kWdmWorkFunc29,
    kWdmWorkFunc30, kWdmWorkFunc31, kWdmDriverVersion, kWdmDitherFileName, kWdmHiddenModePrintBox,
    kWdmHiddenMode1, kWdmHiddenMode2, kWdmHiddenMode3, kWdmHiddenMode4, kWdmHiddenMode5, kWdmHiddenMode6,
    kWdmHiddenMode7, kWdmJudgeHookUcf00, kWdmJudgeHookUcf01, kWdmJudgeHookUcf02, kWdmJudgeHookUcf03,
    kWdmJudgeHookUcf04, kWdmJudgeHookUcf05, kWdmJudgeHookUcf06, kWdmJudgeHookUcf07, kWdmJudgeHookUcf08,
    kWdmJudgeHookUcf09, kWdmJudgeHookUcf010, kWdmJudgeHookUcf011, kWdmJudgeHookUcf012, kWdmJudgeHookUcf013,
    kWdmJudgeHookUcf014, kWdmJudgeHookUcf015, kWdmJudgeHookUcf10, kWdmJudgeHookUcf11, kWdmJudgeHookUcf12,
    kWdmJudgeHookUcf13, kWdmJudgeHookUcf14, kWdmJudgeHookUcf15, kWdmJudgeHookUcf16, kWdmJudgeHookUcf17,
    kWdmJudgeHookUcf18, kWdmJudgeHookUcf19, kWdmJudgeHookUcf110, kWdmJudgeHookUcf111, kWdmJudgeHookUcf112,
    kWdmJudgeHookUcf113, kWdmJudgeHookUcf114, kWdmJudgeHookUcf115, kWdmJudgeHookUcf20, kWdmJudgeHookUcf21,
    kWdmJudgeHookUcf22, kWdmJudgeHookUcf23, kWdmJudgeHookUcf24, kWdmJudgeHookUcf25, kWdmJudgeHookUcf26,
    kWdmJudgeHookUcf27, kWdmJudgeHookUcf28, kWdmJudgeHookUcf29, kWdmJudgeHookUcf210, kWdmJudgeHookUcf211,
    kWdmJudgeHookUcf212, kWdmJudgeHookUcf213, kWdmJudgeHookUcf214, kWdmJudgeHookUcf215, kWdmJudgeHookUcf30,
    kWdmJudgeHookUcf31, kWdmJudgeHookUcf32, kWdmJudgeHookUcf33, kWdmJudgeHookUcf34, kWdmJudgeHookUcf35,
    kWdmJudgeHookUcf36, kWdmJudgeHookUcf37, kWdmJudgeHookUcf38, kWdmJudgeHookUcf39, kWdmJudgeHookUcf310,
    kWdmJudgeHookUcf311, kWdmJudgeHookUcf312, kWdmJudgeHookUcf313, kWdmJudgeHookUcf314, kWdmJudgeHookUcf315,
    kWdmJudgeHookUcf40, kWdmJudgeHookUcf41, kWdmJudgeHookUcf42, kWdmJudgeHookUcf43, kWdmJudgeHookUcf44,
    kWdmJudgeHookUcf45, kWdmJudgeHookUcf46, kWdmJudgeHookUcf47, kWdmJudgeHookUcf48, kWdmJudgeHookUcf49,
    kWdmJudgeHookUcf410, kWdmJudgeHookUcf411, kWdmJudgeHookUcf412, kWdmJudgeHookUcf413, kWdmJudgeHookUcf414,
    kWdmJudgeHookUcf415, kWdmJudgeHookUcf50, kWdmJudgeHookUcf51, kWdmJudgeHookUcf52, kWdmJudgeHookUcf53,
    kWdmJudgeHookUcf54, kWdmJudgeHookUcf55, kWdmJudgeHookUcf56, kWdmJudgeHookUcf57, kWdmJudgeHookUcf58,
    kWdmJudgeHookUcf59, kWdmJudgeHookUcf510, kWdmJudgeHookUcf511, kWdmJudgeHookUcf512, kWdmJudgeHookUcf513,
    kWdmJudgeHookUcf514, kWdmJudgeHookUcf515, kWdmJudgeHookUcf60, kWdmJudgeHookUcf61, kWdmJudgeHookUcf62,
    kWdmJudgeHookUcf63, kWdmJudgeHookUcf64, kWdmJudgeHookUcf65, kWdmJudgeHookUcf66, kWdmJudgeHookUcf67,
    kWdmJudgeHookUcf68, kWdmJudgeHookUcf69, kWdmJudgeHookUcf610, kWdmJudgeHookUcf611, kWdmJudgeHookUcf612,
    kWdmJudgeHookUcf613, kWdmJudgeHookUcf614, kWdmJudgeHookUcf615, kWdmJudgeHookUcf70, kWdmJudgeHookUcf71,
    kWdmJudgeHookUcf72, kWdmJudgeHookUcf73, kWdmJudgeHookUcf74, kWdmJudgeHookUcf75, kWdmJudgeHookUcf76,
    kWdmJudgeHookUcf77, kWdmJudgeHookUcf78, kWdmJudgeHookUcf79, kWdmJudgeHookUcf710, kWdmJudgeHookUcf711,
    kWdmJudgeHookUcf712, kWdmJudgeHookUcf713, kWdmJudgeHookUcf714, kWdmJudgeHookUcf715, kWdmJudgeHookUcf80,
    kWdmJudgeHookUcf81, kWdmJudgeHookUcf82, kWdmJudgeHookUcf83, kWdmJudgeHookUcf84, kWdmJudgeHookUcf85,
    kWdmJudgeHookUcf86, kWdmJudgeHookUcf87, kWdmJudgeHookUcf88, kWdmJudgeHookUcf89, kWdmJudgeHookUcf810,
    kWdmJudgeHookUcf811, kWdmJudgeHookUcf812, kWdmJudgeHookUcf813, kWdmJudgeHookUcf814, kWdmJudgeHookUcf815,
    kWdmJudgeHookUcf90, kWdmJudgeHookUcf91, kWdmJudgeHookUcf92, kWdmJudgeHookUcf93, kWdmJudgeHookUcf94,
    kWdmJudgeHookUcf95, kWdmJudgeHookUcf96, kWdmJudgeHookUcf97, kWdmJudgeHookUcf98, kWdmJudgeHookUcf99,
    kWdmJudgeHookUcf910, kWdmJudgeHookUcf911, kWdmJudgeHookUcf912, kWdmJudgeHookUcf913, kWdmJudgeHookUcf914,
    kWdmJudgeHookUcf915, kWdmJudgeHookCore00, kWdmJudgeHookCore01, kWdmJudgeHookCore02, kWdmJudgeHookCore03,
    kWdmJudgeHookCore04, kWdmJudgeHookCore05, kWdmJudgeHookCore06, kWdmJudgeHookCore07, kWdmJudgeHookCore08,
    kWdmJudgeHookCore09, kWdmJudgeHookCore010, kWdmJudgeHookCore011, kWdmJudgeHookCore012,
    kWdmJudgeHookCore013, kWdmJudgeHookCore014, kWdmJudgeHookCore015, kWdmJudgeHookCore016,
    kWdmJudgeHookCore017, kWdmJudgeHookCore018, kWdmJudgeHookCore019, kWdmJudgeHookCore020,
    kWdmJudgeHookCore021, kWdmJudgeHookCore022, kWdmJudgeHookCore023, kWdmJudgeHookCore024,
    kWdmJudgeHookCore025, kWdmJudgeHookCore026, kWdmJudgeHookCore027, kWdmJudgeHookCore028,
    kWdmJudgeHookCore029, kWdmJudgeHookCore030, kWdmJudgeHookCore031, kWdmDependsFileName,
    kWdmPrintPostTray1Name, kWdmPrintPostTray2Name, kWdmPrintPostTray3Name, kWdmPrintPostTray4Name,
    kWdmPrintPostTray5Name, kWdmPrintPostTray6Name, kWdmPrintPostTray7Name, kWdmPrintPostTray8Name,
    kWdmPrintPostTray9Name, kWdmCustomFunc0, kWdmCustomFunc1, kWdmCustomFunc2, kWdmCustomFunc3,
    kWdmCustomFunc4, kWdmCustomFunc5, kWdmCustomFunc6, kWdmCustomFunc7, kWdmCustomFunc8, kWdmCustomFunc9,
    kWdmCustomFunc10, kWdmCustomFunc11, kWdmCustomFunc12, kWdmCustomFunc13, kWdmCustomFunc14,
    kWdmCustomFunc15, kWdmCustomFunc16, kWdmCustomFunc17, kWdmCustomFunc18, kWdmCustomFunc19,
    kWdmCustomFunc20, kWdmCustomFunc21, kWdmCustomFunc22, kWdmCustomFunc23, kWdmCustomFunc24,
    kWdmCustomFunc25, kWdmCustomFunc26, kWdmCustomFunc27, kWdmCustomFunc28, kWdmCustomFunc29,
    kWdmCustomFunc30, kWdmCustomFunc31, kWdmCustomMediaMaxNum, kWdmCustomMediaDataNum, kWdmCustomMedia1Quot,
    kWdmCustomMedia2Quot, kWdmCustomMedia3Quot, kWdmCustomMedia4Quot, kWdmCustomMedia5Quot,
    kWdmCustomMedia6Quot, kWdmCustomMedia7Quot, kWdmCustomMedia8Quot, kWdmCustomMedia9Quot,
    kWdmCustomMedia10Quot, kWdmCustomMedia11Quot, kWdmCustomMedia12Quot, kWdmCustomMedia13Quot,
    kWdmCustomMedia14Quot, kWdmCustomMedia15Quot, kWdmCustomMedia16Quot, kWdmCustomMedia1Name,
    kWdmCustomMedia2Name, kWdmCustomMedia3Name, kWdmCustomMedia4Name, kWdmCustomMedia5Name,
    kWdmCustomMedia6Name, kWdmCustomMedia7Name, kWdmCustomMedia8Name, kWdmCustomMedia9Name,
    kWdmCustomMedia10Name, kWdmCustomMedia11Name, kWdmCustomMedia12Name, kWdmCustomMedia13Name,
    kWdmCustomMedia14Name, kWdmCustomMedia15Name, kWdmCustomMedia16Name, kWdmMedia1NameCharSet,
    kWdmMedia2NameCharSet, kWdmMedia3NameCharSet, kWdmMedia4NameCharSet, kWdmMedia5NameCharSet,
    kWdmMedia6NameCharSet, kWdmMedia7NameCharSet, kWdmMedia8NameCharSet, kWdmMedia9NameCharSet,
    kWdmMedia10NameCharSet, kWdmMedia11NameCharSet, kWdmMedia12NameCharSet, kWdmMedia13NameCharSet,
    kWdmMedia14NameCharSet, kWdmMedia15NameCharSet, kWdmMedia16NameCharSet, kQdmServerLogCode, kQdmLogCodeUse,
    kQdmLogCode, kQdmFontTableNum, kQdmFontTable, kQdmDeviceFontNum, kQdmDeviceFont, kQdmOptionFontNum,
    kQdmOptionFont, kQdmInstOptionFontNum, kQdmInstOptionFont, kQdmPrinterMemory, kQdmMemoryType,
    kQdmSourceOptionTypeDuplex, kQdmSourceOptionType1, kQdmSourceOptionType2Step, kQdmSourceOptionType3Step,
    kQdmSourceOptionTypeLCT1, kQdmSourceOptionTypeLCT2, kQdmSourceOptionTypeBank, kQdmSourceOptionTypeManual,
    kQdmSourceOptionTypeMulti, kQdmSourceOptionType1Step, kQdmSourceOptionTypeOption1,
    kQdmSourceOptionTypeOption2, kQdmSourceOptionTypeOption3, kQdmSourceOptionType13, kQdmSourceOptionType14,
    kQdmSourceOptionType15, kQdmSourceOptionTypeExSize1, kQdmSourceOptionTypeExSize2,
    kQdmSourceOptionTypeExSize3, kQdmSourceOptionTypeExSize4, kQdmSourceOptionTypeRoll,
    kQdmSourceOptionTypeCut, kQdmSourceOptionTypeSingle, kQdmSourceOptionType23, kQdmSourceOptionType24,
    kQdmSourceOptionType25, kQdmSourceOptionType26, kQdmSourceOptionType27, kQdmSourceOptionType28,
    kQdmSourceOptionType29, kQdmSourceOptionType30, kQdmSourceOptionType31, kQdmOutputOptionTypeSimple,
    kQdmOutputOptionTypeOutside, kQdmOutputOptionTypeMailbox1, kQdmOutputOptionTypeFin1000,
    kQdmOutputOptionTypeFin3000, kQdmOutputOptionType10Bin, kQdmOutputOptionType15Bin,
    kQdmOutputOptionType20Bin, kQdmOutputOptionType30Bin, kQdmOutputOptionType30BinR,
    kQdmOutputOptionTypeUpperBin, kQdmOutputOptionTypeMailbox2, kQdmOutputOptionTypeFin2000,
    kQdmOutputOptionTypeFinBF, kQdmOutputOptionType14, kQdmOutputOptionType15, kQdmOutputOptionTypeRemote,
    kQdmOutputOptionTypeCFUnit, kQdmOutputOptionTypeCFTray, kQdmOutputOptionTypeShiftTray,
    kQdmOutputOptionTypeTelLine4, kQdmOutputOptionTypeTelLine31, kQdmOutputOptionTypeTelLine32,
    kQdmOutputOptionTypeTelLine33, kQdmOutputOptionTypeHDD, kQdmOutputOptionTypeStaple,
    kQdmOutputOptionTypePunch, kQdmOutputOptionTypePunch2, kQdmOutputOptionTypeFin2000NA,
    kQdmOutputOptionTypeFin2000EU, kQdmOutputOptionTypeFin2000NE, kQdmOutputOptionTypeFin2000NoPunch,
    kQdmOutputOption2TypeFin3000NA2, kQdmOutputOption2TypeFin3000EU2, kQdmOutputOption2TypeFin3000NA3,
    kQdmOutputOption2TypeFin3000NoPunch, kQdmOutputOption2TypeFinMF, kQdmOutputOption2TypeFin50,
    kQdmOutputOption2TypeFin100, kQdmOutputOption2TypeCvrFeeder, kQdmOutputOption2TypeFIN1NA,
    kQdmOutputOption2TypeFIN1EU, kQdmOutputOption2TypeFIN1NE, kQdmOutputOption2TypeFIN1NoPunch,
    kQdmOutputOption2TypeFIN2NA, kQdmOutputOption2TypeFIN2EU, kQdmOutputOption2TypeFIN2NE,
    kQdmOutputOption2TypeFIN2NoPunch, kQdmOutputOption2TypeFIN3NA, kQdmOutputOption2TypeFIN3EU,
    kQdmOutputOption2TypeFIN3NE, kQdmOutputOption2TypeFIN3NoPunch, kQdmOutputOption2TypeFIN4NA2,
    kQdmOutputOption2TypeFIN4EU, kQdmOutputOption2TypeFIN4NE, kQdmOutputOption2TypeFIN4NoPunch,
    kQdmOutputOption2TypeFin1Dom, kQdmOutputOption2TypeFin2Dom, kQdmOutputOption2TypeFin3Dom,
    kQdmOutputOption2TypeFin4Dom, kQdmOutputOption2TypeRedTonerUnit, kQdmOutputOption2Type40Bin,
    kQdmOutputOption2Type2Step, kQdmOutputOption2TypeLCOT, kQdm1StepOptionNum, kQdmTrayField0, kQdmTrayField1,
    kQdmTrayField2, kQdmTrayField3, kQdmTrayField4, kQdmTrayField5, kQdmTrayField6, kQdmTrayField7,
    kQdmTrayField8, kQdmTrayField9, kQdmTrayField10, kQdmTrayField11, kQdmTrayField12, kQdmTrayField13,
    kQdmTrayField14, kQdmTrayField15, kQdmTrayField16, kQdmTrayField17, kQdmTrayField18, kQdmTrayField19,
    kQdmTrayField20, kQdmTrayField21, kQdmTrayField22, kQdmTrayField23, kQdmTrayField24, kQdmTrayField25,
    kQdmTrayField26, kQdmTrayField27, kQdmTrayField28, kQdmTrayField29, kQdmTrayField30, kQdmTrayField31,
    kQdmTrayOrient0, kQdmTrayOrient1, kQdmTrayOrient2, kQdmTrayOrient3, kQdmTrayOrient4, kQdmTrayOrient5,
    kQdmTrayOrient6, kQdmTrayOrient7, kQdmTrayOrient8, kQdmTrayOrient9, kQdmTrayOrient10, kQdmTrayOrient11,
    kQdmTrayOrient12, kQdmTrayOrient13, kQdmTrayOrient14, kQdmTrayOrient15, kQdmTrayOrient16,
    kQdmTrayOrient17, kQdmTrayOrient18, kQdmTrayOrient19, kQdmTrayOrient20, kQdmTrayOrient21,
    kQdmTrayOrient22, kQdmTrayOrient23, kQdmTrayOrient24, kQdmTrayOrient25, kQdmTrayOrient26,
    kQdmTrayOrient27, kQdmTrayOrient28, kQdmTrayOrient29, kQdmTrayOrient30, kQdmTrayOrient31, kQdmTray1Paper,
    kQdmTray2Paper, kQdmTray3Paper, kQdmTray4Paper, kQdmTray5Paper, kQdmTray6Paper, kQdmTray7Paper,
    kQdmTray8Paper, kQdmTray9Paper, kQdmTray10Paper, kQdmTray11Paper, kQdmTray12Paper, kQdmTray13Paper,
    kQdmTray14Paper, kQdmTray15Paper, kQdmTray16Paper, kQdmTray17Paper, kQdmTray18Paper, kQdmTray19Paper,
    kQdmTray20Paper, kQdmTray21Paper, kQdmTray22Paper, kQdmTray23Paper, kQdmTray24Paper, kQdmTray25PaperDUP,
    kQdmTray26PaperLCT1, kQdmTray27PaperLCT2, kQdmTray28PaperManual, kQdmTray29PaperMulti,
    kQdmTray30PaperExt1, kQdmTray31PaperExt2, kQdmTray32PaperExt3, kQdmTray1Media, kQdmTray2Media,
    kQdmTray3Media, kQdmTray4Media, kQdmTray5Media, kQdmTray6Media, kQdmTray7Media, kQdmTray8Media,
    kQdmTray9Media, kQdmTray10Media, kQdmTray11Media, kQdmTray12Media, kQdmTray13Media, kQdmTray14Media,
    kQdmTray15Media, kQdmTray16Media, kQdmTray17Media, kQdmTray18Media, kQdmTray19Media, kQdmTray20Media,
    kQdmTray21Media, kQdmTray22Media, kQdmTray23Media, kQdmTray24Media, kQdmTray25MediaDUP,
    kQdmTray26MediaLCT1, kQdmTray27MediaLCT2, kQdmTray28MediaManual, kQdmTray29MediaMulti,
    kQdmTray30MediaExt1, kQdmTray31MediaExt2, kQdmTray32MediaExt3, kQdmTrayLock0, kQdmTrayLock1,
    kQdmTrayLock2, kQdmTrayLock3, kQdmTrayLock4, kQdmTrayLock5, kQdmTrayLock6, kQdmTrayLock7, kQdmTrayLock8,
    kQdmTrayLock9, kQdmTrayLock10, kQdmTrayLock11, kQdmTrayLock12, kQdmTrayLock13, kQdmTrayLock14,
    kQdmTrayLock15, kQdmTrayLock16, kQdmTrayLock17, kQdmTrayLock18, kQdmTrayLock19, kQdmTrayLock20,
    kQdmTrayLock21, kQdmTrayLock22, kQdmTrayLock23, kQdmTrayLock24, kQdmTrayLock25, kQdmTrayLock26,
    kQdmTrayLock27, kQdmTrayLock28, kQdmTrayLock29, kQdmTrayLock30, kQdmTrayLock31, kQdmSystemVersion,
    kQdmEmulationVersion, kQdmDllLogCode, kQdmOther, kQdmLogging, kQdmCoverDefTray, kQdmMPDefTray,
    kQdmChapterDefTray1, kQdmChapterDefTray2, kQdmChapterDefTray3, kQdmPrnGammaC, kQdmPrnGammaM,
    kQdmPrnGammaY, kQdmPrnGammaK, kQdmTrayChapterSep1, kQdmTrayChapterSep2, kQdmTrayChapterSep3,
    kQdmReverseCoverDefTray, kQdmTotalCounter, kQdmOutputOption3TypeFoldingUnit, kQdmOutputOption3TypePunch3,
    kQdmOutputOption3TypeFront, kQdmOutputOption3TypeBack, kQdmOutputOption3TypeSingle,
    kQdmOutputOption3TypeFoldingPunch, kQdmOutputOption3TypeFoldingFan, kQdmOutputOption3TypeFoldingFolder,
    kQdmOutputOption3TypeSeparator, kQdmOutputOption3Type9, kQdmOutputOption3Type10, kQdmOutputOption3Type11,
    kQdmOutputOption3Type12, kQdmOutputOption3Type13, kQdmOutputOption3Type14, kQdmOutputOption3Type15,
    kQdmOutputOption3Type16, kQdmOutputOption3Type17, kQdmOutputOption3Type18, kQdmOutputOption3Type19,
    kQdmOutputOption3Type20, kQdmOutputOption3Type21, kQdmOutputOption3Type22, kQdmOutputOption3Type23,
    kQdmOutputOption3Type24, kQdmOutputOption3Type25, kQdmOutputOption3Type26, kQdmOutputOption3Type27,
    kQdmOutputOption3Type28, kQdmOutputOption3Type29, kQdmOutputOption3Type30, kQdmOutputOption3Type31,
    kQdmOutputOption4Type0, kQdmOutputOption4Type1, kQdmOutputOption4Type2, kQdmOutputOption4Type3,
    kQdmOutputOption4Type4, kQdmOutputOption4Type5, kQdmOutputOption4Type6, kQdmOutputOption4Type7,
    kQdmOutputOption4Type8, kQdmOutputOption4Type9, kQdmOutputOption4Type10, kQdmOutputOption4Type11,
    kQdmOutputOption4Type12, kQdmOutputOption4Type13, kQdmOutputOption4Type14, kQdmOutputOption4Type15,
    kQdmOutputOption4Type16, kQdmOutputOption4Type17, kQdmOutputOption4Type18, kQdmOutputOption4Type19,
    kQdmOutputOption4Type20, kQdmOutputOption4Type21, kQdmOutputOption4Type22, kQdmOutputOption4Type23,
    kQdmOutputOption4Type24, kQdmOutputOption4Type25, kQdmOutputOption4Type26, kQdmOutputOption4Type27,
    kQdmOutputOption4Type28, kQdmOutputOption4Type29, kQdmOutputOption4Type30, kQdmOutputOption4Type31,
    kQdmPrnFuncAuthenticationMode, kQdmPrnFuncAuthenticationSecureMode, kQdmPrnFuncTakeOver, kQdmPrnFunc3,
    kQdmPrnFuncReduceFont, kQdmPrnFunc5, kQdmPrnFunc6, kQdmPrnFunc7, kQdmPrnFunc8, kQdmPrnFunc9,
    kQdmPrnFunc10, kQdmPrnFunc11, kQdmPrnFunc12, kQdmPrnFunc13, kQdmPrnFunc14, kQdmPrnFunc15, kQdmPrnFunc16,
    kQdmPrnFunc17, kQdmPrnFunc18, kQdmPrnFunc19, kQdmPrnFunc20, kQdmPrnFunc21, kQdmPrnFunc22, kQdmPrnFunc23,
    kQdmPrnFunc24, kQdmPrnFunc25, kQdmPrnFunc26, kQdmPrnFunc27, kQdmPrnFunc28, kQdmPrnFunc29, kQdmPrnFunc30,
    kQdmPrnFunc31, kQdmLockInfoLockInfo, kQdmLockInfo1, kQdmLockInfo2, kQdmLockInfo3, kQdmLockInfo4,
    kQdmLockInfo5, kQdmLockInfo6, kQdmLockInfo7, kQdmLockInfo8, kQdmLockInfo9, kQdmLockInfo10, kQdmLockInfo11,
    kQdmLockInfo12, kQdmLockInfo13, kQdmLockInfo14, kQdmLockInfo15, kQdmLockInfo16, kQdmLockInfo17,
    kQdmLockInfo18, kQdmLockInfo19, kQdmLockInfo20, kQdmLockInfo21, kQdmLockInfo22, kQdmLockInfo23,
    kQdmLockInfo24, kQdmLockInfo25, kQdmLockInfo26, kQdmLockInfo27, kQdmLockInfo28, kQdmLockInfo29,
    kQdmLockInfo30, kQdmLockInfoLockSmallPaperTray, kQdmLock000InfoBitDefault, kQdmLock000InfoBitTray,
    kQdmLock000InfoBitMedia, kQdmLock000InfoBitNupKind, kQdmLock000InfoBitNupKindAll,
    kQdmLock000InfoBitDuplex, kQdmLock000InfoBitPrintType, kQdmLock000InfoBitResolution,
    kQdmLock001InfoBitColor, kQdmLock001InfoBit1, kQdmLock001InfoBit2, kQdmLock001InfoBit3,
    kQdmLock001InfoBit4, kQdmLock001InfoBit5, kQdmLock001InfoBit6, kQdmLock001InfoBit7,
    kQdmLockDstResolutionBoth,
};
}  // namespace korv_setting_ids

// Nameless settings (no key name), each named by the rule feature that reads it, without
// its "QPD_" prefix.
constexpr DWORD kQdmDorvask = 704;
constexpr DWORD kQdmVKInstalled = 705;
constexpr DWORD kQdmCallSrc = 706;
constexpr DWORD kQdmOSKind = 707;
constexpr DWORD kQdmBatchInst = 708;
constexpr DWORD kQdmPrintLog = 709;
constexpr DWORD kQdmBiDirect = 710;
constexpr DWORD kQdmNoPermission = 711;
constexpr DWORD kQdmPresentUIMode = 712;
constexpr DWORD kQdmBidiSupport = 713;
constexpr DWORD kQdmServerClientMode = 714;
constexpr DWORD kQdmUserCodeFIX = 715;
constexpr DWORD kQdmUserCodeGet = 716;
constexpr DWORD kQdmDVInstalled = 717;
constexpr DWORD kQdmPropertyType = 718;
constexpr DWORD kQdmUserCodeDLL = 719;
constexpr DWORD kQdmTSE = 720;
constexpr DWORD kQdmAdmin = 721;
constexpr DWORD kQdmBidiFunc = 722;
constexpr DWORD kFin2250PortSet = 723;
constexpr DWORD kFin2250LandSet = 724;
constexpr DWORD kFin2250StapleSupportSize = 725;
constexpr DWORD kFin2250PunchTypeSupport = 726;
constexpr DWORD kFin2250StapleTypeSupport = 727;
constexpr DWORD kFin2250PunchSupportSize = 728;
constexpr DWORD kFinVoskPortSet = 771;
constexpr DWORD kFinVoskLandSet = 772;
constexpr DWORD kFinVoskSupportSize = 773;
constexpr DWORD kFinVoskStapleTypeSupport = 774;
constexpr DWORD kFinBF11PortSet = 787;
constexpr DWORD kFinBF11LandSet = 788;
constexpr DWORD kFinBF11A4LTSet = 789;
constexpr DWORD kFinBF11MiddleSet = 790;
constexpr DWORD kFinBF11SupportSize = 791;
constexpr DWORD kFinBF11StapleTypeSupport = 792;
constexpr DWORD kFin100PortSet = 795;
constexpr DWORD kFin100LandSet = 796;
constexpr DWORD kFin100PunchTypeSupport = 798;
constexpr DWORD kFin100StapleTypeSupport = 799;
constexpr DWORD kFin100NAEUPunchSupportSize = 801;
constexpr DWORD kFinMFPortSet = 803;
constexpr DWORD kFinMFLandSet = 804;
constexpr DWORD kFinMFPunchTypeSupport = 806;
constexpr DWORD kFinMFStapleTypeSupport = 807;
constexpr DWORD kFin50PortSet = 811;
constexpr DWORD kFin50LandSet = 812;
constexpr DWORD kFin50PunchTypeSupport = 814;
constexpr DWORD kFin50StapleTypeSupport = 815;
constexpr DWORD kPrintPaperOrient = 819;
constexpr DWORD kSameSizeAuto = 820;
constexpr DWORD kSameSizeTray1 = 821;
constexpr DWORD kSameSizeTray2 = 822;
constexpr DWORD kSameSizeTray3 = 823;
constexpr DWORD kSameSizeTray4 = 824;
constexpr DWORD kSameSizeLCT = 825;
constexpr DWORD kSameSizeManual = 826;
constexpr DWORD kForceFeedPort = 827;
constexpr DWORD kForceFeedLand = 828;
constexpr DWORD kSameSizeMassTray5 = 830;
constexpr DWORD kResolutionOverCheck = 835;
constexpr DWORD kSamePaperCoverSrcTray = 836;
constexpr DWORD kSamePaperMarkSrcTray = 837;
constexpr DWORD kSamePaperBackCoverSrcTray = 838;
constexpr DWORD kSamePaperChapterSrcTray = 839;
constexpr DWORD kSamePaperReverseCoverSrcTray = 840;
constexpr DWORD kFoldRightLeft = 845;
constexpr DWORD kFoldBottom = 846;
constexpr DWORD kIllegalProtectDefMode = 870;
constexpr DWORD kTonerSaveDefMode = 871;
constexpr DWORD kIDC_BASIC_BMP_PRINTER = 1544;
constexpr DWORD kIDC_MAINTENANCE_ICONLIST = 1545;
constexpr DWORD kIDC_OPTION_CHOICE_OPTION = 1546;
constexpr DWORD kIDC_OPTION_CHOICE_SOURCE = 1547;
constexpr DWORD kIDC_OPTION_CHOICE_PAPERSIZE = 1548;
constexpr DWORD kIDC_OPTION_CHOICE_PAPERMEDIA = 1549;
constexpr DWORD kRADIOLIST_5 = 1550;
constexpr DWORD kIDC_SAVE_PRESET_EDIT_PRESETNAME = 1551;
constexpr DWORD kIDC_ADDRESS_EDIT_NAME = 1552;
constexpr DWORD kIDC_ADDRESS_EDIT_TELNO = 1553;
constexpr DWORD kIDC_ADDRESS_CHOICE_TELLINE = 1554;
constexpr DWORD kIDC_PASSWORD_INPUT_EDIT_PASSWORD = 1555;
constexpr DWORD kIDC_OPTION_CHOICE_TRAYLOCK = 1556;
constexpr DWORD kIDC_USER_QUALITY_CHOICE_MODE = 1557;
constexpr DWORD kIDC_HIDDEN_FUNC = 1558;

namespace korv_setting_ids {
inline constexpr DWORD kRuleNamed[] = {
    kQdmDorvask, kQdmVKInstalled, kQdmCallSrc, kQdmOSKind, kQdmBatchInst, kQdmPrintLog, kQdmBiDirect,
    kQdmNoPermission, kQdmPresentUIMode, kQdmBidiSupport, kQdmServerClientMode, kQdmUserCodeFIX,
    kQdmUserCodeGet, kQdmDVInstalled, kQdmPropertyType, kQdmUserCodeDLL, kQdmTSE, kQdmAdmin, kQdmBidiFunc,
    kFin2250PortSet, kFin2250LandSet, kFin2250StapleSupportSize, kFin2250PunchTypeSupport,
    kFin2250StapleTypeSupport, kFin2250PunchSupportSize, kFinVoskPortSet, kFinVoskLandSet, kFinVoskSupportSize,
    kFinVoskStapleTypeSupport, kFinBF11PortSet, kFinBF11LandSet, kFinBF11A4LTSet, kFinBF11MiddleSet,
    kFinBF11SupportSize, kFinBF11StapleTypeSupport, kFin100PortSet, kFin100LandSet, kFin100PunchTypeSupport,
    kFin100StapleTypeSupport, kFin100NAEUPunchSupportSize, kFinMFPortSet, kFinMFLandSet, kFinMFPunchTypeSupport,
    kFinMFStapleTypeSupport, kFin50PortSet, kFin50LandSet, kFin50PunchTypeSupport, kFin50StapleTypeSupport,
    kPrintPaperOrient, kSameSizeAuto, kSameSizeTray1, kSameSizeTray2, kSameSizeTray3, kSameSizeTray4,
    kSameSizeLCT, kSameSizeManual, kForceFeedPort, kForceFeedLand, kSameSizeMassTray5, kResolutionOverCheck,
    kSamePaperCoverSrcTray, kSamePaperMarkSrcTray, kSamePaperBackCoverSrcTray, kSamePaperChapterSrcTray,
    kSamePaperReverseCoverSrcTray, kFoldRightLeft, kFoldBottom, kIllegalProtectDefMode, kTonerSaveDefMode,
    kIDC_BASIC_BMP_PRINTER, kIDC_MAINTENANCE_ICONLIST, kIDC_OPTION_CHOICE_OPTION, kIDC_OPTION_CHOICE_SOURCE,
    kIDC_OPTION_CHOICE_PAPERSIZE, kIDC_OPTION_CHOICE_PAPERMEDIA, kRADIOLIST_5, kIDC_SAVE_PRESET_EDIT_PRESETNAME,
    kIDC_ADDRESS_EDIT_NAME, kIDC_ADDRESS_EDIT_TELNO, kIDC_ADDRESS_CHOICE_TELLINE,
    kIDC_PASSWORD_INPUT_EDIT_PASSWORD, kIDC_OPTION_CHOICE_TRAYLOCK, kIDC_USER_QUALITY_CHOICE_MODE,
    kIDC_HIDDEN_FUNC,
};
static_assert(sizeof(kRuleNamed) / sizeof(kRuleNamed[0]) == 84, "nameless settings a rule feature names");
}  // namespace korv_setting_ids

// Generated from the pages' pictures; do not edit by hand.
// The picture descriptors of the option and page pictures, the bitmap ranges of the two
// resource libraries, and the tray pictures' hot spots of machine 93.
#include "settings/static_tables_data.h"

namespace {

constexpr PictureDescriptor kPictureDescriptors[581] = {
    {6001, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6002, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6003, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6004, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6005, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6006, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6007, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6008, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6009, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6010, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6011, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6012, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6013, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_1_M_P
    {6014, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_1_M_L
    {6015, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_2_M_P
    {6016, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_2_M_L
    {6017, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_4_M_P
    {6018, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_4_M_L
    {6019, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_9_M_P
    {6020, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_9_M_L
    {6021, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_16_M_P
    {6022, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_16_M_L
    {6023, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6024, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6025, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6026, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6027, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6028, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6029, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_POS_2_M_P
    {6030, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_POS_2_M_L
    {6031, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_POS_4_M_P
    {6032, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_POS_4_M_L
    {6033, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_POS_9_M_P
    {6034, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_POS_9_M_L
    {6035, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6036, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6037, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6038, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_BOO_AL_M_P
    {6039, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_BOO_AR_M_P
    {6040, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_BOO_A_M_L
    {6041, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6042, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6043, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6044, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_BOO_BL_M_P
    {6045, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_BOO_BR_M_P
    {6046, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_BOO_B_M_L
    {6047, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_SCA_S_P
    {6048, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_SCA_S_L
    {6049, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_SCA_L_P
    {6050, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_SCA_L_L
    {6051, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_SCA_L_S_P
    {6052, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_SCA_L_S_L
    {6053, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_LIN_2_P
    {6054, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_LIN_2_L
    {6055, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_LIN_4_P
    {6056, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_LIN_4_L
    {6057, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_LIN_9_P
    {6058, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_LIN_9_L
    {6059, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_LIN_16_P
    {6060, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_LIN_16_L
    {6061, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6062, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6063, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_2A_P
    {6064, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_2B_P
    {6065, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_2A_L
    {6066, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_4A_P
    {6067, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_4B_P
    {6068, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_4C_P
    {6069, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_4D_P
    {6070, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_4A_L
    {6071, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_4B_L
    {6072, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_4C_L
    {6073, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_4D_L
    {6074, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6075, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6076, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6077, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6078, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6079, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6080, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6081, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6082, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_9A_P
    {6083, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_9B_P
    {6084, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_9C_P
    {6085, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_9D_P
    {6086, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_9A_L
    {6087, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_9B_L
    {6088, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_9C_L
    {6089, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_9D_L
    {6090, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_16A_P
    {6091, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_16B_P
    {6092, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_16C_P
    {6093, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_16D_P
    {6094, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_16A_L
    {6095, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_16B_L
    {6096, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_16C_L
    {6097, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_ARR_16D_L
    {6098, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_DUP_L_P
    {6099, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_DUP_L_L
    {6100, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_DUP_R_P
    {6101, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_DUP_R_L
    {6102, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_DUP_T_P
    {6103, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_DUP_T_L
    {6104, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_1SL_P
    {6105, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_1SL_L
    {6106, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_1SR_P
    {6107, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_1SR_L
    {6108, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6109, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6110, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6111, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6112, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6113, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6114, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6115, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture
    {6116, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_2L_P
    {6117, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_2L_L
    {6118, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_2R_P
    {6119, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_2R_L
    {6120, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_2T_P
    {6121, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_2T_L
    {6122, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_2M_P
    {6123, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_STP_2M_L
    {6124, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_PUN_L_P
    {6125, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_PUN_L_L
    {6126, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_PUN_R_P
    {6127, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_PUN_R_L
    {6128, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_PUN_T_P
    {6129, 0, 0, 0, 80, 108, 91, 0, 0},  // option picture, IDB_I_PUN_T_L
    {6130, 0, 0, 0, 0, 63, 81, 0, 0},  // given, IDB_Q_E_NORMAL
    {6131, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_PHOTO
    {6132, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_DTP
    {6133, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_CAD
    {6137, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_CUS_1
    {6138, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_CUS_2
    {6139, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_CUS_3
    {6140, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_CUS_4
    {6141, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_CUS_5
    {6142, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_CUS_6
    {6143, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_CUS_7
    {6144, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_CUS_8
    {6145, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_D_NORMAL
    {6146, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_D_PHOTO
    {6147, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_D_DTP
    {6148, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_D_CAD
    {6162, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {6163, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {6168, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_TONERB
    {6169, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_D_TONERB
    {6170, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_COVER_P
    {6171, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_COVER_L
    {6172, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_SLIP_P
    {6173, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_SLIP_L
    {6174, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PORT
    {6175, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PORT
    {6176, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAND
    {6177, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAND
    {6178, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SIZE_ORI
    {6179, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_SIZE_ORI
    {6180, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SIZE_PRI
    {6181, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_SIZE_PRI
    {6183, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_CHANGE
    {6184, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAINTE
    {6185, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_SAVE
    {6186, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_ARR_PRE
    {6187, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_ARR_BASE
    {6188, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_SCALE
    {6189, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_SCALE_P
    {6190, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_SCALE_L
    {6191, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_PRESET
    {6192, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_TAB
    {6193, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {6194, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {6195, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COL_N
    {6196, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_COL_N
    {6197, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COL_S
    {6198, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_COL_S
    {6199, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COL_R
    {6200, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_COL_R
    {6201, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MIX_1_P
    {6202, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MIX_2_P
    {6203, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_E_SPEEDB
    {6204, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_D_SPEEDB
    {6205, 0, 0, 0, 2, 147, 123, 0, 0},  // given, natural size
    {6206, 0, 0, 0, 2, 147, 123, 0, 0},  // given, natural size
    {6207, 0, 0, 0, 2, 147, 123, 0, 0},  // given, natural size
    {6208, 0, 0, 0, 2, 147, 123, 0, 0},  // given, natural size
    {6209, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_PRE_DEL
    {6211, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_PRE_MOV_F
    {6212, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_PRE_MOV_B
    {6217, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SET_B_L_P
    {6218, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_SET_B_L_P
    {6219, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SET_B_L_L
    {6220, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_SET_B_L_L
    {6221, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SET_T_P
    {6222, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_SET_T_P
    {6223, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SET_T_L
    {6224, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_SET_T_L
    {6245, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_2A_P
    {6246, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_2B_P
    {6247, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_4D_P
    {6248, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_4C_P
    {6249, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_4A_P
    {6250, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_4B_P
    {6255, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_9D_P
    {6256, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_9C_P
    {6257, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_9A_P
    {6258, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_9B_P
    {6259, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_16D_P
    {6260, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_16C_P
    {6261, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_16A_P
    {6262, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_16B_P
    {6263, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_POS_2_P
    {6264, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_POS_4_P
    {6265, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_POS_9_P
    {6266, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_16A_P
    {6267, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_16B_P
    {6268, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_16C_P
    {6269, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_16D_P
    {6270, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_2A_P
    {6271, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_2B_P
    {6272, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_4A_P
    {6273, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_4B_P
    {6274, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_4C_P
    {6275, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_4D_P
    {6280, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_9A_P
    {6281, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_9B_P
    {6282, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_9C_P
    {6283, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_9D_P
    {6284, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_POS_2_P
    {6285, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_POS_4_P
    {6286, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_POS_9_P
    {6287, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_16A_L
    {6288, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_16B_L
    {6289, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_16C_L
    {6290, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_16D_L
    {6291, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_2A_L
    {6292, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_4A_L
    {6293, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_4B_L
    {6294, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_4C_L
    {6295, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_4D_L
    {6300, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_9A_L
    {6301, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_9B_L
    {6302, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_9C_L
    {6303, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_LAY_9D_L
    {6304, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_POS_2_L
    {6305, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_POS_4_L
    {6306, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_POS_9_L
    {6307, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_16A_L
    {6308, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_16B_L
    {6309, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_16C_L
    {6310, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_16D_L
    {6311, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_2A_L
    {6312, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_4A_L
    {6313, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_4B_L
    {6314, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_4C_L
    {6315, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_4D_L
    {6320, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_9A_L
    {6321, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_9B_L
    {6322, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_9C_L
    {6323, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_LAY_9D_L
    {6324, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_POS_2_L
    {6325, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_POS_4_L
    {6326, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_POS_9_L
    {6327, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_DUP_L_P
    {6328, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_DUP_R_P
    {6329, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_DUP_T_P
    {6330, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_BOO_AL_P
    {6331, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_BOO_AR_P
    {6332, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_BOO_BL_P
    {6333, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_BOO_BR_P
    {6334, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_DUP_L_P
    {6335, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_DUP_R_P
    {6336, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_DUP_T_P
    {6337, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_BOO_AL_P
    {6338, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_BOO_AR_P
    {6339, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_BOO_BL_P
    {6340, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_BOO_BR_P
    {6341, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_DUP_L_L
    {6342, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_DUP_R_L
    {6343, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_DUP_T_L
    {6344, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_BOO_AT_L
    {6345, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_BOO_BT_L
    {6346, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_DUP_L_L
    {6347, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_DUP_R_L
    {6348, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_DUP_T_L
    {6349, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_BOO_AT_L
    {6350, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_BOO_BT_L
    {6357, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_1SL_P
    {6360, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_1SR_P
    {6361, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_2L_P
    {6362, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_2T_P
    {6363, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_2R_P
    {6364, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_2M_P
    {6367, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_1SL_P
    {6368, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_1SR_P
    {6371, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_2L_P
    {6372, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_2M_P
    {6373, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_2R_P
    {6374, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_2T_P
    {6377, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_1SL_L
    {6378, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_1SR_L
    {6381, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_2L_L
    {6382, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_2M_L
    {6383, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_2R_L
    {6384, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_2T_L
    {6387, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_1SL_L
    {6388, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_1SR_L
    {6391, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_2L_L
    {6392, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_2M_L
    {6393, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_2R_L
    {6394, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_2T_L
    {6395, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN_L_P
    {6396, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN_T_P
    {6397, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN_R_P
    {6398, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN_L_P
    {6399, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN_R_P
    {6400, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN_T_P
    {6401, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN_L_L
    {6402, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN_R_L
    {6403, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN_T_L
    {6404, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN_L_L
    {6405, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN_R_L
    {6406, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN_T_L
    {6407, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MIX_1_L
    {6408, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MIX_2_L
    {6409, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COV_0_P
    {6410, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COV_1_P
    {6411, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COV_2_P
    {6415, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_COV_1_P
    {6416, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_COV_2_P
    {6417, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COV_0_L
    {6418, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COV_1_L
    {6419, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COV_2_L
    {6421, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_COV_1_L
    {6422, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_COV_2_L
    {6423, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SLP_0_P
    {6424, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SLP_1_P
    {6427, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SLP_0_L
    {6428, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SLP_1_L
    {6431, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_LP
    {6432, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_TP
    {6433, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_RP
    {6434, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_DP
    {6435, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_LL
    {6436, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_TL
    {6437, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_RL
    {6438, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_DL
    {6439, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MAR_2LP
    {6440, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MAR_2TP
    {6441, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MAR_2RP
    {6442, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MAR_2LL
    {6443, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MAR_2TL
    {6444, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MAR_2RL
    {6445, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_2LP
    {6446, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_2TP
    {6447, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_2RP
    {6448, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_2LL
    {6449, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_2TL
    {6450, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_2RL
    {6451, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_INPUT
    {6452, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_OUTPUT
    {6453, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_COVER
    {6454, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_SLIP
    {6495, 0, 65, 60, 0, 24, 11, 0, 0},  // given, IDB_M_MAIL_1
    {6496, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_MAIL_2
    {6497, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_MAIL_3
    {6498, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_MAIL_4
    {6499, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_MAIL_5
    {6500, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_MAIL_6
    {6501, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_MAIL_7
    {6502, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_MAIL_8
    {6503, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_MAIL_9
    {6581, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_4_COVER_L
    {6582, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_4_COVER_P
    {6801, 0, 104, 23, 0, 13, 13, 0, 0},  // given, IDB_M_OUT_S
    {6802, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_OUT_BIN
    {6803, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_OUT_1
    {6804, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_OUT_2
    {6805, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_OUT_3
    {6821, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_COVER_1
    {6822, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_COVER_2
    {6823, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_COVER_3
    {6824, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_COVER_4
    {6825, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_COVER_5
    {6826, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_COVER_B
    {6831, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_SLIP_1
    {6832, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_SLIP_2
    {6833, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_SLIP_3
    {6834, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_SLIP_4
    {6835, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_SLIP_5
    {6836, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_SLIP_B
    {6901, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_1L_P
    {6902, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_1L_L
    {6903, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_1R_P
    {6904, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STP_1R_L
    {6905, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_1L_P
    {6906, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_1L_L
    {6907, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_1R_P
    {6908, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STP_1R_L
    {6909, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_STP_1L_P
    {6910, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_STP_1L_L
    {6911, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_STP_1R_P
    {6912, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_STP_1R_L
    {6967, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_OVER_P
    {6968, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_OVER_L
    {6969, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_RDP
    {6970, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_RDL
    {6971, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_LDP
    {6972, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_LDL
    {6973, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_RUP
    {6974, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_RUL
    {6975, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_LUP
    {6976, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_MAR_1_LUL
    {6977, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_HF
    {6983, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_MONO_F
    {6984, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_MONO_G
    {6985, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_MONO_P
    {6991, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_MONO_ALL
    {6992, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_Q_BACK_ALL
    {7001, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7002, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7003, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7004, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7005, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7006, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7026, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_2_COVER_L
    {7027, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_2_COVER_P
    {7028, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_3_DESIG_L
    {7029, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_3_DEGIG_P
    {7032, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_2_COV
    {7033, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_3_DESIG
    {7036, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MOV_D
    {7037, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_3_CHA_L
    {7038, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_3_CHA_P
    {7039, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_3_DES_0_L
    {7040, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_3_DES_0_P
    {7041, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_3_DES_1_L
    {7042, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_3_DES_1_P
    {7043, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_3_DES_2_L
    {7044, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_3_DES_2_P
    {7045, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_2_CV_0_L
    {7046, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_2_CV_0_P
    {7047, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_2_CV_1_L
    {7048, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_2_CV_1_P
    {7049, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_2_CV_2_L
    {7050, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_2_CV_2_P
    {7051, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_2_CV_0_L
    {7052, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_2_CV_0_P
    {7053, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_2_CV_1_L
    {7054, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_2_CV_1_P
    {7055, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_2_CV_2_L
    {7056, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_2_CV_2_P
    {7057, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_DESIGN_1
    {7058, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_DESIGN_2
    {7059, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_DESIGN_3
    {7060, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_DESIGN_4
    {7061, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_DESIGN_5
    {7062, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_DESIGN_B
    {7063, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_FBCOV_1
    {7064, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_FBCOV_2
    {7065, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_FBCOV_3
    {7066, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_FBCOV_4
    {7067, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_FBCOV_5
    {7068, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_FBCOV_B
    {7200, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E4_CV_0_P
    {7201, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E4_CV_1_P
    {7202, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E4_CV_2_P
    {7203, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E4_CV_0_L
    {7204, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E4_CV_1_L
    {7205, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E4_CV_2_L
    {7228, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_BCOV_1
    {7229, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_BCOV_2
    {7230, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_BCOV_3
    {7231, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_BCOV_4
    {7232, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_BCOV_5
    {7233, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_BCOV_6
    {7328, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_3_CV_1_P
    {7329, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_3_CV_1_L
    {7330, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_3_CV_2_P
    {7331, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_3_CV_2_L
    {7413, 0, 0, 0, 16, 108, 91, 0, 0},  // given, centred, IDB_ISELY_R
    {7414, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_IS21_P
    {7415, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_IS21_L
    {7416, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_SEK
    {7417, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_AMI
    {7418, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_KO1
    {7419, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_KO2
    {7420, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_SIP
    {7421, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_SKO
    {7422, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_MKB
    {7423, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_URO
    {7424, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_HGK
    {7425, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MS_KIK
    {7426, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_SEK
    {7427, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_AMI
    {7428, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_KO1
    {7429, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_KO2
    {7430, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_SIP
    {7431, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_SKO
    {7432, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_MKB
    {7433, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_URO
    {7434, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_HGK
    {7435, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MS_KIK
    {7436, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_FCOPY_K
    {7437, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_COPY_K
    {7438, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_ARR_MSN_BE
    {7445, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7446, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7447, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7448, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7449, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7450, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7451, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7452, 0, 0, 0, 80, 32, 32, 0, 0},  // our size
    {7453, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_FSECK
    {7479, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_BCOV_10
    {7502, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN1_R_P
    {7503, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN1_R_L
    {7504, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN1_R_P
    {7505, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN1_R_L
    {7506, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN1_L_P
    {7507, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_PUN1_L_L
    {7508, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN1_L_P
    {7509, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_PUN1_L_L
    {7510, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_PUN1_R_P
    {7511, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_PUN1_R_L
    {7512, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_PUN1_L_P
    {7513, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_PUN1_L_L
    {7577, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_1_RDP
    {7578, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_1_LDP
    {7579, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_1_RUP
    {7580, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_1_LUP
    {7581, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_1_RDL
    {7582, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_1_LDL
    {7583, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_1_RUL
    {7584, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MAR_1_LUL
    {7585, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MIX_1_P
    {7586, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MIX_1_L
    {7587, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MIX_2_P
    {7588, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MIX_2_L
    {7589, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_OVER_R
    {7590, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_OVER_S
    {7689, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_B_BRAND_VANDRELL
    {7690, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_B_BRAND_PELUMAR
    {7691, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_B_BRAND_TOSKEL
    {7692, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_B_BRAND_ZELMO
    {7693, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_B_BRAND_TARVO
    {7694, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_B_BRAND_KRUDEL
    {7703, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_STCS
    {7704, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_STCS
    {7705, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_SKCS
    {7706, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_SKCS
    {7707, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_SSCK
    {7708, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_KSCS
    {7709, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_KSCS
    {7710, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_KSCK
    {7711, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_KSCK
    {7712, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_B_BRAND_DRAVINEK
    {7713, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_OVER_R_2
    {7714, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_I_OVER_S_2
    {7761, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MIX_1_P_2
    {7762, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MIX_2_P_2
    {7763, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MIX_1_P_2
    {7764, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MIX_2_P_2
    {7765, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MIX_1_L_2
    {7766, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_E_MIX_2_L_2
    {7767, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MIX_1_L_2
    {7768, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_D_MIX_2_L_2
    {8424, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_ADF_NVX4
    {8425, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_BASE_NVX4
    {8426, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_1BIN_NVX4
    {8427, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_SIDETRAY_NVX4
    {8428, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_FIN1_NVX4
    {8429, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_IN_1A_NVX4
    {8430, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_IN_1B_NVX4
    {8431, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_IN_2A_NVX4
    {8432, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_IN_2B_NVX4
    {8433, 0, 0, 0, 80, 32, 32, 0, 0},  // our size, IDB_M_IN_2C_NVX4
    {8434, 0, 133, 40, 0, 19, 21, 0, 0},  // given, IDB_M_IN_3_NVX4
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr BitmapRangeRow kBitmapRanges[13] = {
    {8213, 10000, 1},  // common library
    {6001, 6228, 0},  // language library
    {6239, 6400, 0},  // language library
    {7955, 7972, 0},  // language library
    {7983, 7999, 0},  // language library
    {8101, 8169, 0},  // language library
    {8184, 8212, 0},  // language library
    {6229, 6238, 1},  // common library
    {6401, 7954, 1},  // common library
    {7973, 7982, 1},  // common library
    {8000, 8100, 1},  // common library
    {8170, 8183, 1},  // common library
    {0, 0, 0},
};

// Machine 93: the paper-source picture (2067) and the output-tray picture (3203, measured
// from its right edge). Values are the logical dmDefaultSource and output-tray values, which
// are also the tips' string ids.
constexpr HotspotEntry kSourceHotspots93[4] = {
    {0, {8, 44, 100, 58}, 0, 2, 0, 0, nullptr},   // Tray 1
    {0, {8, 60, 100, 74}, 0, 3, 0, 0, nullptr},   // Tray 2
    {0, {70, 20, 106, 36}, 0, 4, 0, 0, nullptr},  // Bypass Tray
    {0, {0, 0, 0, 0}, 0, 0, 0, 0, nullptr},
};
constexpr HotspotEntry kOutputHotspots93[3] = {
    {0, {-8, 10, -60, 30}, 0, 26, 0, 0, nullptr},  // Finisher Shift Tray
    {0, {-8, 34, -60, 50}, 0, 29, 0, 0, nullptr},  // Mailbox Bin 1
    {0, {0, 0, 0, 0}, 0, 0, 0, 0, nullptr},
};
// Any other machine: no spot.
constexpr HotspotEntry kNoHotspots[1] = {{0, {0, 0, 0, 0}, 0, 0, 0, 0, nullptr}};

constexpr bool DescriptorsInRangeOnceAndEnded() {
  for (int i = 0; i + 1 < PICTURE_DESCRIPTOR_COUNT; ++i) {
    const PictureDescriptor &row = kPictureDescriptors[i];
    if (row.bitmapId < 6001 || row.bitmapId > 8917) return false;
    if (i > 0 && row.bitmapId <= kPictureDescriptors[i - 1].bitmapId) return false;
    if (row.overlayId != 0 || row.kind != 0 || row.colour != 0) return false;
    if (row.placementFlags != 0 && row.placementFlags != 2 && row.placementFlags != 16 && row.placementFlags != 80)
      return false;
  }
  return kPictureDescriptors[PICTURE_DESCRIPTOR_COUNT - 1].bitmapId == 0;
}

static_assert(sizeof(kPictureDescriptors) / sizeof(PictureDescriptor) == PICTURE_DESCRIPTOR_COUNT,
              "descriptor rows and the end row");
static_assert(DescriptorsInRangeOnceAndEnded(), "descriptor ids ascending in 6001-8917, each once, ended by 0");

}  // namespace

const PictureDescriptor *const g_pictureDescriptors = kPictureDescriptors;
const BitmapRangeRow *const g_bitmapRanges = kBitmapRanges;
const HotspotEntry *const g_sourceHotspots93 = kSourceHotspots93;
const HotspotEntry *const g_outputHotspots93 = kOutputHotspots93;
const HotspotEntry *const g_noHotspots = kNoHotspots;

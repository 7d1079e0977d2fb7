// Ids of the test resources.
#define IDS_HELLO 100
#define IDS_ACCENTED 101
// String resources are stored in blocks of sixteen: 96 to 111 form one, and 4097 falls in the
// block from 4096.
#define IDS_LAST_IN_BLOCK 111
#define IDS_OTHER_BLOCK 4097
#define IDD_SAMPLE 200
#define IDC_NAME 1001
#define IDC_PREVIEW 1030
#define IDM_CONTEXT 300
#define ID_FULL_SCREEN 815
#define ID_TOOLBAR 802
#define IDI_MAIN 128
#define IDC_PAN 10001
#define IDB_PATTERN 818
#define IDB_BUTTONS 819
#define IDR_BLOB 400
#define IDA_MAIN 500
#define IDV_VERSION 1

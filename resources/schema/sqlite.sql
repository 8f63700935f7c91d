-- The embedded database: the tables of the company database that Tarvessa
-- reads and writes, for the demo and the tests. On SQL Server the wider
-- management suite owns these tables; here they carry the columns the program
-- uses, in types that fit them (amounts DECIMAL(18,4), flags INTEGER 0/1,
-- date-times TEXT "yyyy-MM-dd HH:mm:ss").
-- One transaction: a file is created with every table or with none, and
-- quickly (SQLite syncs the disk once per transaction).
BEGIN TRANSACTION;

-- Reimbursement vouchers.
CREATE TABLE 报销单表 (
  报销单ID INTEGER PRIMARY KEY,
  报销单编号 TEXT,
  报销单类型 TEXT,
  部门代号 TEXT,
  报销人 TEXT,
  报销费用类别 TEXT,
  报销类型 TEXT,
  报销日期 TEXT,
  付款方式 TEXT,
  对方单位名称 TEXT,
  对方银行 TEXT,
  对方帐号 TEXT,
  凭证编号 TEXT,
  报销支付单编号 TEXT,
  财务支付确认日期 TEXT,
  报销单支付日期 TEXT,
  报销单支付状态 TEXT,
  银行转账备注 TEXT,
  支付审核退回内容 TEXT
);
CREATE INDEX 报销单表_凭证编号 ON 报销单表(凭证编号);

-- Payments confirmed by finance.
CREATE TABLE 报销支付确认清单 (
  ID INTEGER PRIMARY KEY,
  凭证编号 TEXT,
  金额 DECIMAL(18,4),
  同意支付 INTEGER DEFAULT 0,
  审核日期 TEXT,
  审核人 TEXT,
  上传银行日期 TEXT,
  上传银行成功 INTEGER DEFAULT 0,
  银行交易指令 TEXT,
  报文返回码 TEXT,
  报文接收结果 TEXT,
  上传人 TEXT,
  银行处理状态 TEXT,
  银行处理结果 TEXT,
  银行支付日期 TEXT,
  银行支付成功 INTEGER DEFAULT 0,
  电子回单名交易流水号 TEXT,
  转账指令后12位 TEXT,
  updatedate TEXT,
  单位 TEXT,
  银行 TEXT,
  卡号 TEXT
);
CREATE INDEX 报销支付确认清单_凭证编号 ON 报销支付确认清单(凭证编号);

-- Payee bank accounts.
CREATE TABLE 报销银行账户表 (
  ID INTEGER PRIMARY KEY,
  开户银行账号 TEXT,
  账户类别 TEXT,
  开户人地址 TEXT,
  联行号 TEXT
);
CREATE INDEX 报销银行账户表_开户银行账号 ON 报销银行账户表(开户银行账号);

-- The company's own paying accounts.
CREATE TABLE 报销支付企业账户 (
  ID INTEGER PRIMARY KEY,
  开户名称 TEXT,
  开户银行 TEXT,
  银行账号 TEXT,
  联行号 TEXT
);

-- Contract payment records and plans.
CREATE TABLE 合同付款记录 (
  ID INTEGER PRIMARY KEY,
  凭证编号 TEXT,
  作废 INTEGER DEFAULT 0,
  付款金额 DECIMAL(18,4),
  合同付款计划ID INTEGER
);
CREATE TABLE 合同付款计划表 (
  ID INTEGER PRIMARY KEY,
  合同编号 TEXT,
  付款期次 TEXT,
  计划金额 DECIMAL(18,4),
  余额 DECIMAL(18,4)
);

-- Suite-wide settings.
CREATE TABLE systemsetup (
  code TEXT PRIMARY KEY,
  Value TEXT
);

-- Bank front-end machine: address, port and message interface path (the
-- first row counts).
CREATE TABLE 报销报文前置机配置 (
  ID INTEGER PRIMARY KEY,
  前置机IP TEXT,
  前置机端口 TEXT,
  前置机报文接口路径 TEXT
);

-- The enterprise's terminal at the bank (the first row counts). The
-- operator's password is never stored.
CREATE TABLE 报销报文终端设置 (
  ID INTEGER PRIMARY KEY,
  终端号 TEXT,
  客户号 TEXT,
  操作员 TEXT
);

-- Bank serial numbers whose electronic receipt is to be attached to a
-- voucher attachment. 下载 stays 0 until the auxiliary program has fetched
-- the receipt file.
CREATE TABLE 报销电子回单 (
  ID INTEGER PRIMARY KEY,
  电子回单名交易流水号 TEXT,
  附件ID INTEGER,
  updatedate TEXT,
  下载 INTEGER DEFAULT 0,
  回单文件名称 TEXT
);
CREATE INDEX 报销电子回单_流水号 ON 报销电子回单(电子回单名交易流水号);

-- Organisation: department categories, departments (closed when 终止日期 is
-- set) and their parent links (closed the same way). Department codes are not
-- declared unique: the suite's data is not always clean.
CREATE TABLE 职能部门类别 (
  部门类别代号 TEXT,
  部门类别名称 TEXT
);
CREATE TABLE 职能部门new (
  职能部门编号 TEXT,
  职能部门名称 TEXT,
  职能部门类别代号 TEXT,
  终止日期 TEXT
);
CREATE INDEX 职能部门new_编号 ON 职能部门new(职能部门编号);
CREATE TABLE 上级部门new (
  职能部门编号 TEXT,
  上级部门编号 TEXT,
  终止日期 TEXT
);
CREATE INDEX 上级部门new_编号 ON 上级部门new(职能部门编号);

-- Positions, their categories, and who holds which (离岗日期 set once the
-- employee has left the position).
CREATE TABLE 岗位类别 (
  岗位类别编号 TEXT,
  岗位类别名称 TEXT
);
CREATE TABLE 岗位信息new (
  岗位代号 TEXT,
  岗位名称 TEXT,
  职能部门代号 TEXT,
  岗位类别代号 TEXT
);
CREATE TABLE 岗位员工new (
  ID INTEGER PRIMARY KEY,
  员工代号 TEXT,
  岗位代号 TEXT,
  主要岗位 INTEGER DEFAULT 0,
  离岗日期 TEXT
);

-- Employees. 帐号密码 is the suite's login password column, compared as the
-- suite's other programs compare it; 离职日期 is Null while employed.
CREATE TABLE 员工档案 (
  工号 TEXT,
  姓名 TEXT,
  帐号密码 TEXT,
  离职日期 TEXT
);
CREATE INDEX 员工档案_工号 ON 员工档案(工号);

-- Menu permissions shared by the suite's programs: a position belongs to
-- permission groups (授权 = 1 grants the membership); a group enables or
-- disables menu entries of the program named in Memo.
CREATE TABLE 岗位权限设置 (
  id INTEGER PRIMARY KEY,
  组代号 TEXT,
  岗位代号 TEXT,
  授权 INTEGER DEFAULT 0
);
CREATE TABLE GroupPrivilege (
  ID INTEGER PRIMARY KEY,
  GroupID TEXT,
  FormName TEXT,
  Popedom INTEGER DEFAULT 0,
  Memo TEXT
);

-- Special-review rights: a position in a department may see every
-- department of the program named in 类型.
CREATE TABLE 专项审核权限表 (
  ID INTEGER PRIMARY KEY,
  类型 TEXT,
  部门代号 TEXT,
  岗位代号 TEXT
);

-- Chart of accounts and the detail lines of a voucher. 应税科目 is the code
-- of a taxable-subject account, Null when the line has none.
CREATE TABLE 财务科目 (
  科目代号 TEXT,
  科目名称 TEXT
);
CREATE INDEX 财务科目_科目代号 ON 财务科目(科目代号);
CREATE TABLE 报销单明细 (
  ID INTEGER PRIMARY KEY,
  报销单ID INTEGER,
  科目代号 TEXT,
  摘要 TEXT,
  金额 DECIMAL(18,4),
  税额 DECIMAL(18,4),
  应税科目 TEXT
);
CREATE INDEX 报销单明细_报销单ID ON 报销单明细(报销单ID);

-- Cost allocation of a voucher to departments, and the files attached to an
-- allocation. 分摊方式 "按数量分摊" allocates by quantity, anything else by
-- percentage.
CREATE TABLE 分摊单表 (
  ID INTEGER PRIMARY KEY,
  分摊单编号 TEXT,
  报销单ID INTEGER,
  分摊方式 TEXT,
  分摊说明 TEXT,
  分摊摘要 TEXT
);
CREATE TABLE 分摊单明细表 (
  ID INTEGER PRIMARY KEY,
  分摊单编号 TEXT,
  部门编号 TEXT,
  分摊比例 DECIMAL(18,4),
  分摊金额 DECIMAL(18,4),
  分摊税额 DECIMAL(18,4)
);
CREATE TABLE 分摊单表附件 (
  ID INTEGER PRIMARY KEY,
  报销单ID INTEGER,
  附件类型 TEXT,
  附件文件名 TEXT,
  上传日期 TEXT,
  上传人 TEXT,
  附件 BLOB
);

-- Attachment records of a detail line (invoices, receipts, contracts) and
-- their stored pictures and files: J图片 holds the content, 后缀 the
-- extension without the dot ("Jpg" for pictures), J图标 a small JPEG icon.
CREATE TABLE 报销附件 (
  id INTEGER PRIMARY KEY,
  报销单明细ID INTEGER,
  附件类型 TEXT,
  项目 TEXT,
  品名 TEXT,
  型号 TEXT,
  签报号 TEXT,
  数量 DECIMAL(18,4),
  单价 DECIMAL(18,4),
  金额 DECIMAL(18,4),
  附件数量 INTEGER,
  票据编号 TEXT,
  合同编号 TEXT,
  备注 TEXT,
  出票单位 TEXT,
  采购单编号 TEXT,
  采购清单ID INTEGER
);
CREATE INDEX 报销附件_报销单明细ID ON 报销附件(报销单明细ID);
CREATE TABLE 报销附件图片 (
  ID INTEGER PRIMARY KEY,
  附件ID INTEGER,
  J图片 BLOB,
  J图标 BLOB,
  后缀 TEXT
);
CREATE INDEX 报销附件图片_附件ID ON 报销附件图片(附件ID);

COMMIT;

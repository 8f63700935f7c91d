-- The embedded database: the tables of the company database that Tarvessa
-- reads and writes, for the demo and the tests. On SQL Server the wider
-- management suite owns these tables; here they carry the columns the program
-- uses, in types that fit them (amounts DECIMAL(18,4), flags INTEGER 0/1,
-- date-times TEXT "yyyy-MM-dd HH:mm:ss").

-- Reimbursement vouchers.
CREATE TABLE 报销单表 (
  报销单ID INTEGER PRIMARY KEY,
  报销单编号 TEXT,
  报销单类型 TEXT,
  部门代号 TEXT,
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
  余额 DECIMAL(18,4)
);

-- Suite-wide settings.
CREATE TABLE systemsetup (
  code TEXT PRIMARY KEY,
  Value TEXT
);

meta:
  id: group_dat
  title: group.dat, the 13 groups of the game's map
  application: datainit, datarestore
  file-extension: dat
  endian: le
  imports:
    - short_string
doc: |
  13 records of 19 bytes back to back, 247 bytes, no header: record k is group
  k + 1, from data line k + 1 of group.dtf. datainit writes the file;
  datarestore reads the 13 records and ignores any bytes after them.
seq:
  - id: groups
    type: group
    size: 19
    repeat: expr
    repeat-expr: 13
types:
  group:
    seq:
      - id: name
        type: short_string(14)
        doc: The name of the group (group.dtf columns 4-17, trailing blanks dropped).
      - id: value
        type: s4
        doc: The value of the group (group.dtf columns 19-20); from datainit -9 to 99.

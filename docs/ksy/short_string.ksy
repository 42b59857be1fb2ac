meta:
  id: short_string
  title: A text field of a datatools record
  application: datainit, datarestore
doc: |
  A text field of `capacity` bytes of text behind a count byte: `capacity + 1`
  bytes in all. The first `count` bytes after the count byte are the text, kept
  here as its bytes: they are Shift_JIS (code page 932, its NEC and IBM rows
  included), which the tools never decode or check, and a text cut inside a
  double-byte character ends with its lead byte, so decode them, where you need
  to, in a way that keeps what does not decode. The bytes after the text are
  slack: the tools write zeros there and never read them. A count byte over the
  capacity, found only in a damaged file, stands for the whole `capacity` bytes.
params:
  - id: capacity
    type: u1
    doc: The most bytes of text the field holds (8, 14, 17 or 64).
seq:
  - id: count
    type: u1
    doc: The length of the text in bytes, as stored (over the capacity only when damaged).
  - id: text
    size: 'count < capacity ? count : capacity'
    doc: The text's bytes, Shift_JIS.
  - id: slack
    size: 'capacity - (count < capacity ? count : capacity)'
    doc: Zeros as the tools write them; carries nothing.

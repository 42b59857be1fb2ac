;;; eglot_test.el --- Emacs' eglot against datainit --language-server  -*- lexical-binding: t -*-
;; The planted mistakes of plant_mistakes.py at the characters the server
;; names, the one an edit mends gone after the edit, and a hover with the
;; stored name. Run as
;;   DATAINIT=... DTF=.../map.dtf emacs --batch -Q -l eglot_test.el
;; and exits with 0 when all holds, 1 with the reason.
;; Debian installs eglot and the newer project and xref it needs as system
;; packages, which -Q leaves off the load path.
(dolist (folder (file-expand-wildcards "/usr/share/emacs/site-lisp/elpa/*"))
  (add-to-list 'load-path folder))
(require 'eglot)
(require 'flymake)

(define-derived-mode dtf-mode fundamental-mode "dtf")
(defun eglot-test--fail (format &rest arguments)
  (message "eglot: %s" (apply #'format format arguments))
  (kill-emacs 1))
(defun eglot-test--wait (what test)
  (with-timeout (20 (eglot-test--fail "%s did not come" what))
    (while (not (funcall test)) (accept-process-output nil 0.05))))
;; Each diagnostic by its code: its line (from 0) and character in its line.
(defun eglot-test--found ()
  (mapcar (lambda (d)
            (let ((begin (flymake-diagnostic-beg d)))
              (save-excursion
                (goto-char begin)
                (list (flymake-diagnostic-text d) (1- (line-number-at-pos)) (- begin (line-beginning-position))))))
          (flymake-diagnostics)))
(defun eglot-test--find (code)
  (seq-find (lambda (d) (string-match-p (regexp-quote (format "[%s]" code)) (car d))) (eglot-test--found)))

(condition-case failure
    (let ((coding-system-for-read 'cp932-dos)
          (project-find-functions (list (lambda (folder) (cons 'transient folder))))
          (eglot-server-programs `((dtf-mode . (,(getenv "DATAINIT") "--language-server")))))
      (find-file (getenv "DTF"))
      (dtf-mode)
      (setq-local eglot-send-changes-idle-time 0)
      ;; As M-x eglot starts it: eglot-ensure waits for a command loop that batch mode never runs.
      (apply #'eglot (eglot--guess-contact))
      (eglot-test--wait "the server" #'eglot-current-server)
      (eglot-test--wait "the diagnostics" (lambda () (and (eglot-test--find "C303") (eglot-test--find "C302"))))
      ;; Emacs counts characters, which are UTF-16 units in these lines.
      (dolist (expected '(("C303" 6 18) ("C302" 7 18)))
        (let ((found (eglot-test--find (car expected))))
          (unless (equal (cdr found) (cdr expected))
            (eglot-test--fail "%s at %S, not %S" (car expected) (cdr found) (cdr expected)))))
      ;; Mend place 2's value: its finding goes, place 1's stays.
      (goto-char (point-min))
      (forward-line 7)
      (search-forward "2O")
      (replace-match "24")
      (eglot--signal-textDocument/didChange)
      (eglot-test--wait "the mended text's diagnostics" (lambda () (not (eglot-test--find "C302"))))
      (unless (eglot-test--find "C303") (eglot-test--fail "the finding not mended went too"))
      ;; The hover on place 1's name says what a build stores.
      (goto-char (point-min))
      (forward-line 6)
      (forward-char 7)
      (let* ((answer (jsonrpc-request (eglot-current-server) :textDocument/hover
                                      (eglot--TextDocumentPositionParams)))
             (value (plist-get (plist-get answer :contents) :value)))
        (unless (and value (string-search "上野公園" value))
          (eglot-test--fail "the hover said %S" value)))
      (let ((eglot-autoreconnect nil)) (eglot-shutdown (eglot-current-server)))
      (kill-emacs 0))
  (error (eglot-test--fail "%S" failure)))
